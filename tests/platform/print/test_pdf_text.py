"""PDF files of the print back end read back by other programs: pdftotext
gives every page's text (CP437 box drawing and accented letters as Unicode)
with each word at its row and column of the 80 x 66 grid, pdfinfo the pages
and the paper, pdffonts the bold face only where a line was struck twice;
and the file destination keeps the file from before a run as PATH~."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "e2e"))
import harness  # noqa: E402
from pdf_reading import PAGES, REPORT, crlf, fixed_text, fonts, info, page_text, require_tools  # noqa: E402

TOOL = os.path.join(harness.BUILD_DIR, "tests", "print_tool")


def make_pdf(out, *jobs, paper="letter"):
    work = os.path.dirname(out)
    paths = []
    for n, job in enumerate(jobs):
        paths.append(os.path.join(work, f"job{n}.bin"))
        with open(paths[-1], "wb") as f:
            f.write(job)
    env = dict(os.environ, PAPERSIZE=paper)
    r = subprocess.run([TOOL, "pdf", out, *paths], capture_output=True, text=True, env=env)
    assert r.returncode == 0, r.stderr


def in_temp(test):
    def run():
        work = tempfile.mkdtemp(prefix="zul-pdf-")
        try:
            test(work)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    run.__name__ = test.__name__
    return run


@in_temp
def test_every_page_reads_back_in_its_columns(work):
    pdf = os.path.join(work, "REPORT.PDF")
    make_pdf(pdf, REPORT)
    assert info(pdf)["Pages"].strip() == "2"
    for number, expected in enumerate(PAGES, 1):
        assert page_text(pdf, number) == expected, (number, page_text(pdf, number))
    assert fixed_text(pdf) == [[" ".join(line.split()) for line in page.values()] for page in PAGES]


@in_temp
def test_letter_or_a4_by_the_paper_setting(work):
    for paper, size in (("letter", "612 x 792 pts"), ("a4", "595.276 x 841.89 pts")):
        pdf = os.path.join(work, paper + ".pdf")
        make_pdf(pdf, REPORT, paper=paper)
        assert info(pdf)["Page size"].strip().startswith(size), info(pdf)["Page size"]
        assert page_text(pdf, 2) == PAGES[1]


@in_temp
def test_the_bold_face_only_for_a_line_struck_twice(work):
    dark, draft = os.path.join(work, "dark.pdf"), os.path.join(work, "draft.pdf")
    make_pdf(dark, b"\r\n\r\n\r\nJOHN SMITH\rJOHN SMITH\r\n")
    make_pdf(draft, b"\r\n\r\n\r\nJOHN SMITH\r\n")
    assert "DejaVuSansMono-Bold" in fonts(dark), fonts(dark)
    assert "DejaVuSansMono-Bold" not in fonts(draft), fonts(draft)
    assert page_text(dark, 1) == page_text(draft, 1) == {3: "JOHN SMITH"}


@in_temp
def test_jobs_of_a_run_in_one_file_and_the_old_file_kept(work):
    pdf = os.path.join(work, "OUT.PDF")
    with open(pdf, "w") as f:
        f.write("yesterday's file")
    # A label job ends in the middle of its page; the next job goes on there.
    make_pdf(pdf, crlf("LABEL ONE", ""), crlf("LABEL TWO") + b"\f\r", REPORT)
    with open(pdf + "~") as f:
        assert f.read() == "yesterday's file"
    assert info(pdf)["Pages"].strip() == "3"
    assert page_text(pdf, 1) == {0: "LABEL ONE", 1: "LABEL TWO"}
    assert page_text(pdf, 3) == PAGES[1]
    with open(pdf, "rb") as f:
        first_run = f.read()
    make_pdf(pdf, crlf("NEXT RUN"))
    with open(pdf + "~", "rb") as f:
        assert f.read() == first_run, "the next run keeps this run's file"
    assert page_text(pdf, 1) == {0: "NEXT RUN"}


if __name__ == "__main__":
    require_tools()
    harness.run([test_every_page_reads_back_in_its_columns, test_letter_or_a4_by_the_paper_setting,
                 test_the_bold_face_only_for_a_line_struck_twice,
                 test_jobs_of_a_run_in_one_file_and_the_old_file_kept])
