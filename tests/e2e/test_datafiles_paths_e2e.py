"""Native directories at the four directory prompts of the Data Files menu
(backup, restore, the transfer export and import), typed with and without a
closing "/", each ending with its note on row 24; the transfer import of a
table from another tool whose names are UTF-8 and whose records hold no
delay. python3-dbfread then reads the station's table without being told its
encoding, and the imported wake-up call dials with the default delay."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from harness import Station  # noqa: E402
from test_datafiles_e2e import CHECK, back_at_menu, names, to_data_files  # noqa: E402

INIT = {"INIT.DAT": harness.mem_file({"MOPORT": 1})}
PEOPLE = [
    {"NAME": "CLARK", "BEEP_PHONE": "5550100", "PDELAY": ",,,", "SECDELAY": " 6"},
    {"NAME": "ADAMS", "BEEP_PHONE": "5550200", "PDELAY": ",,,", "SECDELAY": " 6"},
    {"NAME": "BAKER", "BEEP_PHONE": "5550300", "PDELAY": ",,,", "SECDELAY": " 6"},
]
MUELLER = "M\u00fcller"
# Another tool's table: the name in UTF-8 bytes (written through the CP437
# of the table writer), a Tuesday wake-up call at 10:03, no delay.
OTHERS = [
    {"NAME": MUELLER.encode("utf-8").decode("cp437"), "BEEP_PHONE": "5553002",
     "WD2": 1, "WTUE": "10:03", "WAKENUMB": "5550707"},
    {"NAME": "ZIMMER", "BEEP_PHONE": "5553003"},
]


def index_passes(st, want):
    """The index checker passes the index over the table (keys in CP437)."""
    check = subprocess.run([CHECK, os.path.join(st.dir, "ZULPAGER.SRT"),
                            os.path.join(st.dir, "ZULPAGER.NGA")], capture_output=True)
    out = check.stdout.decode("cp437")
    assert check.returncode == 0, check.stderr
    assert out.splitlines()[-1] == f"ok {want} keys", out


def native_dir(tag):
    # Long enough to cover the transfer fields' offered "C:\ZULMARK\ZULPAGER".
    return tempfile.mkdtemp(prefix=f"zul-e2e-native-{tag}-")


def another_installation(directory):
    shutil.copy2(os.path.join(harness.STATION_DIR, "ZULPAGER.NGA"), directory)
    shutil.copy2(os.path.join(harness.STATION_DIR, "ZULPAGER.SRT"), directory)
    pager_table.write_table(directory, OTHERS)


def directory_prompt(st, typed):
    st.wait_row(6, "A:\\", col=1)
    st.type(typed)
    st.keys("Enter")
    st.wait_text("Continue?")
    st.keys("Enter")


def transfer_prompts(st, source, target):
    st.wait_row(6, "C:\\ZULMARK\\ZULPAGER", col=1)
    st.type(source)
    st.keys("Enter")
    st.wait_row(8, "C:\\ZULMARK\\ZULPAGE2", col=1)
    st.type(target)
    st.keys("Enter")


def to_entry(st, downs, message):
    for _ in range(downs):
        st.keys("Down")
    st.wait_row(24, message)
    st.keys("Enter")


def test_native_directories_and_an_import_from_another_tool():
    diskette, other, transfer = native_dir("a"), native_dir("other"), native_dir("xfer")
    another_installation(other)

    def setup(directory):
        pager_table.write_table(directory, PEOPLE)

    try:
        with Station(files=INIT, setup=setup) as st:
            table = os.path.join(st.dir, "ZULPAGER.NGA")
            to_data_files(st)
            st.keys("B")
            directory_prompt(st, diskette)
            back_at_menu(st)
            st.wait_row(24, f"Backup written: 3 records to {diskette}/", col=0)
            with open(os.path.join(diskette, "PAG2BKUP.FIL"), "rb") as f:
                assert f.read() == st.file("ZULPAGER.NGA")

            pager_table.write_table(st.dir, PEOPLE[:1])
            st.keys("R")
            directory_prompt(st, diskette + "/")
            back_at_menu(st)
            st.wait_row(24, f"Restored 3 records from {diskette}/", col=0)
            assert sorted(names(table)) == ["ADAMS", "BAKER", "CLARK"], names(table)
            index_passes(st, 3)

            # Entry 7 from the restore's entry 3, then entry 8.
            to_entry(st, 4, "Exports all data for use on another machine using Zulpage")
            transfer_prompts(st, other, transfer + "/")
            st.wait_row(1, "Total records at destination: 2", col=1, timeout=30)
            st.keys("x")
            back_at_menu(st)
            st.wait_row(24, f"Transfer file written: 2 records to {transfer}/", col=0)
            assert os.path.exists(os.path.join(transfer, "PAGER.ZUL"))

            to_entry(st, 1, "Imports all records and data from any version of Zulpage")
            transfer_prompts(st, other + "/", transfer)
            back_at_menu(st)
            st.wait_row(24, f"Imported 2 records from {other}/", col=0)
            index_passes(st, 5)

            st.keys("Escape")
            st.wait_row(9, " Activate Service ", col=31, timeout=30)
            st.keys("T")
            assert st.wait_exit(timeout=30) == 0
            tables = {name: st.file(name) for name in ("ZULPAGER.NGA", "ZULPAGER.SRT")}
    finally:
        for d in (diskette, other, transfer):
            shutil.rmtree(d, ignore_errors=True)

    assert tables["ZULPAGER.NGA"][29] == 0x01, "the language driver of code page 437"
    try:
        import dbfread
    except ImportError:
        print("python3-dbfread is not installed: skipped")
    else:
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "ZULPAGER.NGA")
            with open(path, "wb") as f:
                f.write(tables["ZULPAGER.NGA"])
            rows = {r["NAME"]: r for r in dbfread.DBF(path, load=True).records}
        assert sorted(rows) == ["ADAMS", "BAKER", "CLARK", MUELLER, "ZIMMER"], sorted(rows)
        assert (rows[MUELLER]["PDELAY"], rows[MUELLER]["SECDELAY"]) == (",,", " 4"), rows[MUELLER]
        assert (rows["CLARK"]["PDELAY"], rows["CLARK"]["SECDELAY"]) == (",,,", " 6"), "restored as kept"

    # The imported wake-up call, paged by the service with the default delay.
    def with_tables(directory):
        for name, data in tables.items():
            with open(os.path.join(directory, name), "wb") as f:
                f.write(data)

    settings = harness.mem_file({"MOPORT": 1, "MOAUTOSPED": 1000})
    with Station(args=["NON-STOP"], speed=10, setup=with_tables,
                 files=dict(INIT, **{"ZULMODEM.DAT": settings})) as st:
        # The delay field whole, as for a delay chosen in the record editor.
        call = b"ATDT5553002" + b",,".ljust(9) + b"5550707#\r\r"
        st.wait_for(lambda rows: call in st.modem.data(), timeout=60, what="the wake-up call")
        assert b"ATDT5553002" + b" " * 9 not in st.modem.data(), st.modem.data()


if __name__ == "__main__":
    harness.run([test_native_directories_and_an_import_from_another_tool])
