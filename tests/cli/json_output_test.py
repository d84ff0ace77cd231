#!/usr/bin/env python3
"""The --json documents of velmora check, stats, walk and sections: each one JSON document,
valid against its schema in docs/schema/, and holding the same figures as the command's text
report. Usage: json_output_test.py VELMORA REPOSITORY"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

import jsonschema

VELMORA, REPO = sys.argv[1], sys.argv[2]
EXAMPLES = os.path.join(REPO, "examples")
CHECK_DATA = os.path.join(REPO, "tests", "data", "check")
ENV = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
ENV["LANG"] = "C.UTF-8"


def run(*args, stdin=None):
    return subprocess.run([VELMORA, *args], input=stdin, capture_output=True, env=ENV, timeout=120)


def schema(name):
    with open(os.path.join(REPO, "docs", "schema", name + ".schema.json"), encoding="utf-8") as f:
        return json.load(f)


class JsonOutput(unittest.TestCase):
    def document(self, name, *args, stdin=None, status=0):
        """The one JSON document a command printed, validated against its schema."""
        r = run(name, *args, "--json", stdin=stdin)
        self.assertEqual(r.returncode, status, r.stderr.decode())
        text = r.stdout.decode("utf-8")
        self.assertTrue(text.endswith("}\n"), text)
        doc = json.loads(text)  # one document: json.loads refuses anything after it
        jsonschema.validate(doc, schema(name), format_checker=jsonschema.FormatChecker())
        return doc

    def test_stats_matches_the_text_report(self):
        game = os.path.join(EXAMPLES, "wyprawa.pgt")
        doc = self.document("stats", game)
        lines = dict(l.split(": ", 1) for l in run("stats", game).stdout.decode().splitlines()
                     if ": " in l)
        self.assertEqual(doc["file"], game)
        self.assertEqual(str(doc["paragraphs"]), lines["Paragrafy"])
        self.assertEqual(str(doc["choices"]), lines["Wybory"])
        self.assertEqual(str(doc["endings"]), lines["Zakończenia (cel -1)"])
        self.assertEqual(str(doc["words"]), lines["Słowa w treściach"])
        self.assertEqual(str(doc["characters"]), lines["Znaki w treściach"])
        self.assertTrue(lines["Najdłuższa treść (wiersze ekranu)"].startswith(
            "%d (paragraf %s)" % (doc["longestTextLines"], doc["longestTextParagraph"])))

    def test_stats_of_zamek_field_by_field(self):
        doc = self.document("stats", os.path.join(EXAMPLES, "zamek.pgt"))
        self.assertEqual(doc["paragraphs"], 2)
        self.assertEqual(doc["choices"], 6)
        self.assertEqual(doc["endings"], 2)
        self.assertEqual(doc["items"], ["[klucz]"])

    def test_check_findings_one_for_each_text_line(self):
        games = [os.path.join(CHECK_DATA, c, "game.pgt") for c in ("missing_target", "clean")]
        doc = self.document("check", *games, status=1)
        self.assertEqual([g["file"] for g in doc["games"]], games)
        text = run("check", *games).stdout.decode().splitlines()
        for g in doc["games"]:
            mine = [l for l in text if l.startswith(g["file"] + ":")][:-1]  # the last: summary
            self.assertEqual(len(g["findings"]), len(mine))
            for finding, line in zip(g["findings"], mine):
                where = g["file"] + (":%d" % finding["line"] if finding["line"] else "")
                self.assertEqual(line, "%s: %s: %s" % (where, finding["severity"],
                                                       finding["message"]))
            self.assertEqual(g["errors"], sum(f["severity"] == "error" for f in g["findings"]))
            self.assertIsNone(g["readError"])
        missing = doc["games"][0]
        self.assertGreater(missing["errors"], 0)
        self.assertIn("missing-target", [f["rule"] for f in missing["findings"]])
        self.assertEqual(doc["games"][1]["findings"], [])
        self.assertEqual(doc["errors"], sum(g["errors"] for g in doc["games"]))

    def test_check_names_a_game_it_cannot_read(self):
        doc = self.document("check", "/nonexistent/gra.pgt", os.path.join(EXAMPLES, "zamek.pgt"),
                            status=1)
        self.assertIn("/nonexistent/gra.pgt", doc["games"][0]["readError"])
        self.assertIsNone(doc["games"][1]["readError"])

    def test_walk_matches_its_own_counts(self):
        doc = self.document("walk", os.path.join(EXAMPLES, "zamek.pgt"), "--runs", "50",
                            "--seed", "3")
        self.assertEqual((doc["runs"], doc["seed"], doc["maxSteps"]), (50, 3, 1000))
        self.assertEqual(doc["ended"] + doc["stuck"] + doc["looped"], 50)
        self.assertEqual(sum(e["runs"] for e in doc["endings"]), doc["ended"])
        self.assertEqual([p["paragraph"] for p in doc["paragraphs"]],
                         sorted(p["paragraph"] for p in doc["paragraphs"]))
        self.assertIn(2, [e["paragraph"] for e in doc["endings"]])
        # The same seed gives the same document.
        again = self.document("walk", os.path.join(EXAMPLES, "zamek.pgt"), "--runs", "50",
                              "--seed", "3")
        self.assertEqual(doc, again)

    def test_sections_game_text_as_utf8_and_controls_escaped(self):
        # Windows-1250 "Zażółć", an escape code, and an undefined byte.
        game = b"[Glowne]\r\n[Za\xbf\xf3\xb3\xe6]\r\n[a\x1b[31mb]\r\n[x\x81]\r\n"
        r = run("sections", "-", "--json", stdin=game)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn(b"\x1b", r.stdout)
        self.assertIn(b"\\u001B", r.stdout)
        self.assertIn(b"\\u0081", r.stdout)
        doc = json.loads(r.stdout.decode("utf-8"))
        jsonschema.validate(doc, schema("sections"))
        self.assertEqual(doc, {"file": "-",
                               "sections": ["Glowne", "Zażółć", "a\x1b[31mb", "x\x81"]})


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
