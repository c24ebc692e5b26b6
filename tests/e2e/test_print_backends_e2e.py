"""The print destinations beyond a device or a plain file, driven from the
browse screen as an operator would: the beeper number report into a PDF file
chosen with " FILE " (read back with pdftotext), into a private CUPS queue as
a PDF document and as raw bytes (LPT1 mapped to cups:QUEUE and
cups-raw:QUEUE in DEVICES.CFG), and a stopped queue reported "not ready"
with its reason. The print server is the test's own, stopped by its process
id, also when the test fails."""

import os
import re
import sys

HERE = os.path.dirname(__file__)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "platform", "print"))
import harness  # noqa: E402
import pager_table  # noqa: E402
import pdf_reading  # noqa: E402
from browse_steps import to_browse, wait_bar  # noqa: E402
from private_cups import PrivateCups  # noqa: E402

PEOPLE = [
    {"NAME": "BAKER", "BEEP_PHONE": "5550100", "FROM": "BAKERY"},
    {"NAME": "ADAMS", "BEEP_PHONE": "5551212", "FROM": "ACME"},
]
INIT = {"INIT.DAT": harness.mem_file({"MOPORT": 1})}


def with_people_and_lpt1(value):
    def setup(d):
        pager_table.write_table(d, PEOPLE)
        if value:
            with open(os.path.join(d, "DEVICES.CFG")) as f:
                cfg = f.read()
            with open(os.path.join(d, "DEVICES.CFG"), "w") as f:
                f.write(re.sub(r"(?m)^LPT1=.*$", f"LPT1={value}", cfg))
    return setup


def beeper_report(st, not_ready_because=None, again=False):
    """Reports (seventh on the bar; the bar opens on it again after a
    report), then the beeper number report."""
    st.keys(*([] if again else ["Right"] * 6), "Enter")
    st.wait_row(24, " Beeper number report ", col=16)
    st.keys("B")
    if not_ready_because is None:
        st.wait_text("Printer is ON-LINE and READY")
    else:
        st.wait_text("Printer is NOT ready to print")
        st.wait_row(13, not_ready_because, col=12)
    st.keys("Enter")
    wait_bar(st)


def test_a_pdf_chosen_with_file():
    pdf_reading.require_tools()
    with harness.Station(files=INIT, setup=with_people_and_lpt1(None)) as st:
        to_browse(st)
        st.keys("M-o")
        st.wait_row(17, " FILE ", col=12)
        st.keys("F")
        st.wait_row(12, "Name  :", col=12)
        st.type("REPORT.PDF")
        st.keys("Enter")
        wait_bar(st)
        beeper_report(st)
        path = os.path.join(st.dir, "REPORT.PDF")
        st.wait_for(lambda _: os.path.exists(path), what="REPORT.PDF written")
        pages = pdf_reading.fixed_text(path)
        text = "\n".join(line for page in pages for line in page)
        assert "ZULMARK PAGER NUMBERS" in text, text
        assert text.index("ADAMS 5551212 ACME") < text.index("BAKER 5550100 BAKERY"), text


def test_reports_through_a_private_cups_queue():
    pdf_reading.require_tools()
    server = PrivateCups()
    try:
        server.start()
        server.add_queue("zq")
        env = {"CUPS_SERVER": server.socket}
        with harness.Station(files=INIT, setup=with_people_and_lpt1("cups-raw:zq"), env=env) as st:
            to_browse(st)
            beeper_report(st)
            raw = server.wait_for_job(1)
            assert b"ZULMARK PAGER NUMBERS" in raw and raw.endswith(b"\f\r"), raw[-40:]
            assert b"    ADAMS" in raw
        with harness.Station(files=INIT, setup=with_people_and_lpt1("cups:zq"), env=env) as st:
            to_browse(st)
            beeper_report(st)
            job = server.wait_for_job(2)
            assert job.startswith(b"%PDF-"), job[:16]
            path = os.path.join(server.root, "job.pdf")
            with open(path, "wb") as f:
                f.write(job)
            text = "\n".join(line for page in pdf_reading.fixed_text(path) for line in page)
            assert "ZULMARK PAGER NUMBERS" in text and "ADAMS 5551212 ACME" in text, text

            server.run("cupsdisable", "zq")
            beeper_report(st, not_ready_because="Printer queue stopped", again=True)
    finally:
        server.remove()


def test_a_missing_print_module_is_named():
    """The print modules are loaded when a job needs one: a program directory
    without them starts and runs, and a PDF destination says what is missing."""
    def setup(d):
        with_people_and_lpt1("pdf:OUT.PDF")(d)
        for module in ("zulpager-pdf.so", "zulpager-cups.so"):
            os.remove(os.path.join(d, module))
    with harness.Station(files=INIT, setup=setup) as st:
        to_browse(st)
        beeper_report(st, not_ready_because="Printing to PDF needs zulpager-pdf")
        assert not st.has_file("OUT.PDF")


if __name__ == "__main__":
    harness.run([test_a_pdf_chosen_with_file, test_reports_through_a_private_cups_queue,
                 test_a_missing_print_module_is_named])
