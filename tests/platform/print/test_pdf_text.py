"""PDF files of the print back end read back by other programs: pdftotext
gives every page's text (CP437 box drawing and accented letters as Unicode)
with each word at its row and column of the 80 x 66 grid, pdfinfo the pages
and the paper, pdffonts the bold face only where a line was struck twice;
and the file destination keeps the file from before a run as PATH~."""

import html
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "e2e"))
import harness  # noqa: E402

TOOL = os.path.join(harness.BUILD_DIR, "tests", "print_tool")
COLUMN_POINTS = 7.2  # 10 characters an inch
LINE_POINTS = 12.0  # 6 lines an inch


def crlf(*lines):
    return b"\r\n".join(line.encode("cp437") for line in lines)


# Two pages: a boxed title, a detail block with a dark name, then page two.
REPORT = (crlf("Zulmark Pager - Detail Report",
               "",
               "╔════════╗",
               "║ Müller ║",
               "╚════════╝",
               "Name: SMITH") + b"\rName: SMITH\r\n" +
          crlf("Pager Number: (555) 123-4567  Delay: 12 seconds",
               "          Zip  :12345-6789") + b"\f\r" +
          crlf("Name: JONES", "Café ½ ± °"))
PAGES = [{0: "Zulmark Pager - Detail Report", 2: "╔════════╗", 3: "║ Müller ║", 4: "╚════════╝",
           5: "Name: SMITH", 6: "Pager Number: (555) 123-4567  Delay: 12 seconds",
           7: "          Zip  :12345-6789"},
          {0: "Name: JONES", 1: "Café ½ ± °"}]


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


def page_text(pdf, page):
    """The page's text as {row: line}, every word put at the row and column
    of the printer's grid that its place on the paper gives."""
    r = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-"],
                       capture_output=True, text=True, check=True)
    size = re.search(r'<page width="([\d.]+)" height="([\d.]+)"', r.stdout)
    left = (float(size[1]) - 80 * COLUMN_POINTS) / 2
    top = (float(size[2]) - 66 * LINE_POINTS) / 2
    rows = {}
    for x0, y0, y1, word in re.findall(
            r'<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="[\d.-]+" yMax="([\d.-]+)">(.*?)</word>', r.stdout):
        row = int(((float(y0) + float(y1)) / 2 - top) // LINE_POINTS)
        column = round((float(x0) - left) / COLUMN_POINTS)
        line = rows.get(row, "")
        line += " " * (column - len(line))
        rows[row] = line[:column] + html.unescape(word)
    return rows


def fixed_text(pdf):
    """pdftotext -fixed's words of each page, blanks between them as one."""
    r = subprocess.run(["pdftotext", "-fixed", str(COLUMN_POINTS), pdf, "-"],
                       capture_output=True, text=True, check=True)
    return [[" ".join(line.split()) for line in page.split("\n") if line.strip()]
            for page in r.stdout.split("\f") if page.strip()]


def info(pdf):
    r = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True)
    return dict(line.split(":", 1) for line in r.stdout.splitlines() if ":" in line)


def fonts(pdf):
    return subprocess.run(["pdffonts", pdf], capture_output=True, text=True, check=True).stdout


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
    for tool in ("pdftotext", "pdfinfo", "pdffonts"):
        if shutil.which(tool) is None:
            raise SystemExit(f"this test needs {tool} (poppler-utils), which is not installed")
    harness.run([test_every_page_reads_back_in_its_columns, test_letter_or_a4_by_the_paper_setting,
                 test_the_bold_face_only_for_a_line_struck_twice,
                 test_jobs_of_a_run_in_one_file_and_the_old_file_kept])
