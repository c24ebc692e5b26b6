"""Reading PDF files back with poppler-utils, for the print tests: each
page's words placed on the printer's 80 x 66 grid, pdftotext -fixed's text,
pdfinfo's fields and pdffonts' list; and a sample report with what each of
its pages must read."""

import html
import re
import shutil
import subprocess

TOOLS = ("pdftotext", "pdfinfo", "pdffonts")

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


def require_tools():
    for tool in TOOLS:
        if shutil.which(tool) is None:
            raise SystemExit(f"this test needs {tool} (poppler-utils), which is not installed")
