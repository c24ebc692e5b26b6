"""The Data Files menu in a real terminal: the clean-up after deletes, a
backup to an empty mapped directory and "A backup already exists at " with
No keeping it, a restore and the hidden restore; the label export Create
then Append, the delimited export and its import into a fresh station.
Afterwards python3-dbfread and dbview read the tables and the index checker
passes the index the run left. On a monochrome terminal the menu's and the
delimiter choice's highlights and the entry fields stand out."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from browse_steps import to_menu  # noqa: E402
from harness import Station  # noqa: E402
from test_new_user_e2e import attributes  # noqa: E402

CHECK = os.path.join(harness.BUILD_DIR, "tests", "ntx_check")
INIT = {"INIT.DAT": harness.mem_file({"MOPORT": 1})}
PEOPLE = [
    {"NAME": "CLARK", "FROM": "ACME, INC", "ADDRESS": "1 MAIN", "CITY": "SPRINGFIELD",
     "STATE": "IL", "ZIP": "62701", "BEEP_PHONE": "5550100"},
    {"NAME": "ADAMS", "FROM": "GONE", "BEEP_PHONE": "5550200"},
    {"NAME": "BAKER", "ADDRESS": "2 ELM", "CITY": "DOVER", "STATE": "DE", "ZIP": "19901",
     "BEEP_PHONE": "5550300"},
]


def names(path):
    import dbfread
    return [r["NAME"] for r in dbfread.DBF(path, load=True).records]


def index_passes(st, want):
    check = subprocess.run([CHECK, os.path.join(st.dir, "ZULPAGER.SRT"),
                            os.path.join(st.dir, "ZULPAGER.NGA")], capture_output=True, text=True)
    assert check.returncode == 0, check.stderr
    assert check.stdout.splitlines()[-1] == f"ok {want} keys", check.stdout


def to_data_files(st):
    to_menu(st)
    st.keys("D")
    st.wait_row(2, "DATA FILE MAINTENANCE", col=28)
    st.wait_row(14, " Return to main menu   ", col=28)


def back_at_menu(st):
    st.wait_row(2, "DATA FILE MAINTENANCE", col=28, timeout=30)
    st.wait_row(6, " Clean-up data file    ", col=28)


def deleted_adams(directory):
    layout, header, length = pager_table.write_table(directory, PEOPLE)
    path = os.path.join(directory, "ZULPAGER.NGA")
    with open(path, "r+b") as f:  # ADAMS marked deleted
        f.seek(header + length)
        f.write(b"*")


def test_cleanup_backup_and_restore():
    diskette = tempfile.mkdtemp(prefix="zul-e2e-a-")

    def setup(directory):
        deleted_adams(directory)
        with open(os.path.join(directory, "DEVICES.CFG"), "a") as cfg:
            cfg.write(f"A:={diskette}\n")

    try:
        with Station(files=INIT, setup=setup) as st:
            to_data_files(st)
            table = os.path.join(st.dir, "ZULPAGER.NGA")
            st.keys("C")
            back_at_menu(st)
            assert names(table) == ["CLARK", "BAKER"], names(table)
            index_passes(st, 2)

            # Backup to the empty diskette, then again: No keeps the first.
            st.keys("B")
            st.wait_row(6, "A:\\", col=1)
            st.keys("Enter")
            st.wait_text("Continue?")
            st.keys("Enter")
            back_at_menu(st)
            st.wait_row(24, "Backup written: 2 records to A:\\", col=0)
            backup = os.path.join(diskette, "PAG2BKUP.FIL")
            with open(backup, "rb") as f:
                first = f.read()
            assert first == st.file("ZULPAGER.NGA")
            st.keys("B")
            st.wait_row(6, "A:\\", col=1)
            st.keys("Enter")
            st.wait_row(8, "A backup already exists at A:\\", col=1)
            st.wait_text("Continue?")
            st.keys("Right", "Enter")
            back_at_menu(st)
            with open(backup, "rb") as f:
                assert f.read() == first

            # A change after the backup, then the restore: the hidden copy
            # keeps the changed table, the restore brings the backup back.
            pager_table.write_table(st.dir, PEOPLE[:1])
            st.keys("R")
            st.wait_row(6, "A:\\", col=1)
            st.keys("Enter")
            st.wait_text("Continue?")
            st.keys("Enter")
            back_at_menu(st)
            assert names(table) == ["CLARK", "BAKER"], names(table)
            assert names(os.path.join(st.dir, "ZUL00002.000")) == ["CLARK"]
            index_passes(st, 2)

            # The hidden restore from the program directory (drive C:).
            st.keys("R")
            st.wait_row(6, "A:\\", col=1)
            st.type("C")
            st.keys("Enter")
            st.wait_row(8, "The backup file is not at C:\\", col=1)
            st.wait_row(9, "A copy of the hidden file exists at C:\\", col=1)
            st.wait_text("Continue?")
            st.keys("Enter")
            back_at_menu(st)
            assert names(table) == ["CLARK"], names(table)
            index_passes(st, 1)

            st.keys("Escape")
            st.wait_row(9, " Activate Service ", col=31, timeout=30)
            st.keys("T")
            assert st.wait_exit(timeout=30) == 0
            listing = subprocess.run(["dbview", table], capture_output=True, text=True)
            assert "CLARK" in listing.stdout, listing.stdout
    finally:
        shutil.rmtree(diskette, ignore_errors=True)


def test_exports_and_an_import_into_a_fresh_station():
    with Station(files=INIT, setup=deleted_adams) as st:
        to_data_files(st)
        # Label export into LABELS1: Create, then Append.
        st.keys("E")
        st.wait_row(3, " LABELS1.DBF  ", col=10)
        st.keys("Enter")
        st.wait_row(10, " Create new file ", col=58)
        st.keys("Enter")
        st.wait_row(1, "Total records at DBF: 2", col=1, timeout=30)
        st.keys("x")
        back_at_menu(st)
        st.keys("E")
        st.wait_row(3, " LABELS1.DBF  ", col=10)
        st.keys("Enter")
        st.wait_row(10, " Create new file ", col=58)
        st.keys("Left", "Enter")
        st.wait_row(1, "Total records at DBF: 4", col=1, timeout=30)
        st.keys("x")
        back_at_menu(st)
        assert names(os.path.join(st.dir, "LABELS1.DBF")) == ["CLARK", "BAKER"] * 2

        # The delimited export with quotation marks, from the highlight on
        # entry 4 one down: the key takes the export's note away.
        st.wait_row(24, "Exported 2 records to LABELS1.DBF", col=0)
        st.keys("Down")
        st.wait_row(24, "Exports Company name")
        st.keys("Enter")
        st.wait_row(1, "Export Delimited", col=1)
        st.keys("Right")
        st.wait_row(24, "Quotation marks")
        st.keys("Enter")
        st.wait_row(5, "Text file to create:", col=1)
        st.type("people")
        st.keys("Enter")
        st.wait_text("Continue?")
        st.keys("Enter")
        st.wait_row(1, "Total records at destination: 2", col=1, timeout=30)
        st.keys("x")
        back_at_menu(st)
        exported = st.file("PEOPLE.DLM")
        assert exported == (
            b'\r\n"","BAKER","2 ELM","DOVER","DE","19901     ","5550300"'
            b'\r\n"ACME, INC","CLARK","1 MAIN","SPRINGFIELD","IL","62701     ","5550100"'), exported
        st.keys("Escape")
        st.wait_row(9, " Activate Service ", col=31, timeout=30)
        st.keys("T")
        assert st.wait_exit(timeout=30) == 0

    with Station(files=dict(INIT, **{"PEOPLE.DLM": exported})) as fresh:
        to_data_files(fresh)
        # To entry 6: entries 2 and 3 have no message, then by the messages.
        fresh.keys("Down", "Down")
        for message in ("DBASE III compatible file", "Exports Company name", "Import Company name"):
            fresh.keys("Down")
            fresh.wait_row(24, message)
        fresh.keys("Enter")
        fresh.wait_row(1, "Import Delimited", col=1)
        fresh.keys("Right")
        fresh.wait_row(24, "Quotation marks")
        fresh.keys("Enter")
        fresh.wait_row(5, "Enter name of the SOURCE ASCII file  :", col=1)
        fresh.type("people.dlm")
        fresh.keys("Enter")
        fresh.wait_text("Continue?")
        fresh.keys("Enter")
        back_at_menu(fresh)
        fresh.wait_row(24, "Imported 2 records", col=0)
        table = os.path.join(fresh.dir, "ZULPAGER.NGA")
        import dbfread
        records = {r["NAME"]: r for r in dbfread.DBF(table, load=True).records}
        assert sorted(records) == ["BAKER", "CLARK"], records
        assert records["CLARK"]["FROM"] == "ACME, INC", records["CLARK"]
        assert (records["BAKER"]["STATE"], records["BAKER"]["ZIP"]) == ("DE", "19901"), records
        index_passes(fresh, 2)
        staged = names(os.path.join(fresh.dir, "IMPORTED.NGA"))
        assert staged == ["BAKER", "CLARK"], staged


def test_monochrome_shows_the_highlights():
    with Station(files=INIT, term="vt100") as st:
        to_data_files(st)
        rows = st.styled()
        chosen, others = attributes(rows, 6, 28, 23), attributes(rows, 7, 28, 23)
        assert len(chosen) == 1 and chosen != others, (chosen, others)
        st.keys("Down")
        st.wait_for(lambda _: attributes(st.styled(), 7, 28, 23) == chosen, what="the highlight on row 7")
        assert attributes(st.styled(), 6, 28, 23) == others
        # The backup's path field against the text above it.
        st.keys("Enter")
        st.wait_row(5, "To where would you like to copy the file?", col=1)
        st.wait_row(6, "A:\\", col=1)
        rows = st.styled()
        field, text = attributes(rows, 6, 1, 40), attributes(rows, 5, 1, 40)
        assert len(field) == 1 and field != text, (field, text)
        st.keys("Enter")
        st.wait_row(8, "The drive is not ready - A:\\*.*", col=1)
        st.keys("x")
        back_at_menu(st)
        # The delimiter choice of the export (entry 3 has no message).
        st.keys("Down")
        for message in ("DBASE III compatible file", "Exports Company name"):
            st.keys("Down")
            st.wait_row(24, message)
        st.keys("Enter")
        st.wait_row(3, " None ", col=26)
        rows = st.styled()
        none, label = attributes(rows, 3, 26, 6), attributes(rows, 3, 1, 24)
        assert len(none) == 1 and none != label, (none, label)


if __name__ == "__main__":
    harness.run([test_cleanup_backup_and_restore, test_exports_and_an_import_into_a_fresh_station,
                 test_monochrome_shows_the_highlights])
