"""The delivered report form "zulpage2.FRM", read by a reader of its own
written from the file layout (not the program's): 1,990 bytes, signatures,
the expressions by number, the three columns and the page parameters."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from zulgen_case import ZulgenCase  # noqa: E402

NONE = 0xFFFF


def read_form(data):
    assert len(data) == 1990, len(data)
    word = lambda at: struct.unpack_from("<H", data, at)[0]  # noqa: E731
    assert word(0) == 2 and word(1988) == 2
    used = word(2)
    assert used <= 1440

    def expr(k):
        if k == NONE:
            return None
        assert k < 55
        length, offset = word(4 + 2 * k), word(114 + 2 * k)
        assert offset + length <= used, (k, offset, length, used)
        text = data[224 + offset:224 + offset + length]
        assert text.endswith(b"\0") and b"\0" not in text[:-1], text
        return text[:-1].decode("ascii")

    p = 1964
    form = {
        "heading": expr(word(p)), "group": expr(word(p + 2)), "subgroup": expr(word(p + 4)),
        "width": word(p + 10), "lines": word(p + 12), "left": word(p + 14),
        "right": word(p + 16), "double": chr(data[p + 20]), "summary": chr(data[p + 21]),
        "eject": chr(data[p + 22]), "options": data[p + 23], "columns": [],
    }
    assert data[1664:1676] == b"\0" * 12  # block 0 is unused
    for n in range(1, word(p + 18) + 1):
        b = 1664 + 12 * n
        form["columns"].append((expr(word(b + 10)), expr(word(b + 8)), word(b), chr(data[b + 5]),
                                word(b + 6)))
    return form


class ReportForm(ZulgenCase):
    def test_delivered_form(self):
        r = self.run_gen()
        self.assertEqual(r.returncode, 0, r.stderr)
        form = read_form(self.read("zulpage2.FRM"))
        self.assertEqual(form["heading"], "ZULMARK PAGER NUMBERS")
        self.assertEqual(form["columns"], [("Name", "NAME", 30, "N", 0),
                                           ("Pager #", "BEEP_PHONE", 22, "N", 0),
                                           ("From", "FROM", 20, "N", 0)])
        self.assertEqual((form["width"], form["left"], form["right"], form["lines"]), (80, 4, 0, 58))
        self.assertEqual((form["group"], form["subgroup"]), (None, None))
        self.assertEqual((form["double"], form["summary"], form["eject"], form["options"]),
                         ("N", "N", "N", 1))

    def test_journal_form(self):
        r = self.run_gen()
        self.assertEqual(r.returncode, 0, r.stderr)
        form = read_form(self.read("ZULJOURN.FRM"))
        self.assertEqual(form["heading"], "ZULMARK DIAL JOURNAL")
        self.assertEqual([c[:3] for c in form["columns"]],
                         [("Date", "DIALDATE", 10), ("Time", "DIALTIME", 8), ("Kind", "KIND", 8),
                          ("Name", "NAME", 18), ("Pager #", "BEEP_PHONE", 14),
                          ("Result", "RESULT", 11), ("Try", "RETRY", 3)])
        self.assertEqual((form["width"], form["left"], form["right"], form["lines"]), (80, 2, 0, 58))
        self.assertEqual(form["options"], 3)  # no eject before, one after

    def test_form_is_refreshed_on_every_build(self):
        os.makedirs(self.out)
        with open(self.path("ZULPAGE2.FRM"), "wb") as f:
            f.write(b"damaged")
        r = self.run_gen()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(self.read("ZULPAGE2.FRM")), 1990)


if __name__ == "__main__":
    unittest.main()
