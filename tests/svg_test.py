#!/usr/bin/env python3
"""The SVG pictures of at91canbr, read with a real XML parser: well formed, one rect per
segment whose widths add up to the bit, texts that carry the numbers, and a rendering.

    svg_test.py AT91CANBR SCRATCH_DIR
"""
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"
tool, scratch = sys.argv[1], sys.argv[2]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def picture(*arguments):
    run = subprocess.run([tool, *arguments], capture_output=True, text=True)
    check(run.returncode in (0, 1), f"{arguments}: exit {run.returncode}: {run.stderr}")
    return run.stdout


def texts(root):
    return [element.text or "" for element in root.iter(SVG + "text")]


def check_picture(document, name, quanta, bar_width, expected_texts):
    root = ElementTree.fromstring(document.encode())
    check(root.tag == SVG + "svg" and root.get("version") == "1.1", f"{name}: not an SVG 1.1 root")
    check(not any(element.tag.endswith("script") for element in root.iter()), f"{name}: has a script")
    check("href" not in document, f"{name}: refers to something outside")
    segments = [rect for rect in root.iter(SVG + "rect") if rect.get("class") == "segment"]
    check(len(segments) == 4, f"{name}: {len(segments)} segment rects")
    widths = [float(rect.get("width")) for rect in segments]
    check(abs(sum(widths) - bar_width) < 0.05, f"{name}: segment widths add up to {sum(widths)}")
    counts = [int(rect.find(SVG + "title").text.split(": ")[1].split(" ")[0]) for rect in segments]
    check(sum(counts) == quanta, f"{name}: segments hold {counts} quanta")
    # Every quantum is equally long, so each rect's width is its share of the bit.
    for width, count in zip(widths, counts):
        check(abs(width - bar_width * count / quanta) < 0.05, f"{name}: a {count}-quanta rect is {width} wide")
    joined = "\n".join(texts(root))
    for expected in expected_texts:
        check(expected in joined, f"{name}: no text carries {expected!r}")
    return root


short = picture("decode", "0x00053255", "--mck", "48000000", "--dist", "20", "--format", "svg")
check_picture(short, "decode", 16, 680,
              ["16 tq of 125.00 ns", "2000.0 ns a bit", "3 tq", "6 tq", "sample point 62.5 %",
               "round trip 380.0 ns on 20 m; propagation segment 375.0 ns: 5.0 ns short",
               "note: prop: The propagation segment of 375.0 ns"])

recommended = picture("recommend", "--mck", "48000000", "--baud", "500", "--dist", "20", "--format", "svg")
check_picture(recommended, "recommend", 16, 680,
              ["Recommended CAN_BR 0x00051741", "sample point 87.5 %", "covered",
               "No findings: every bit-timing rule holds."])

check_picture(picture("manual", "--quants", "25", "--mck", "100000000", "--baud", "500", "--dist", "44", "--format", "svg"),
              "manual", 25, 680, ["25 tq"])

# A whole bus: one row of segments a node, every row the same width, the round trip once.
bus = ElementTree.fromstring(picture("network", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs",
                                                             "bus.toml"), "--format", "svg").encode())
rows = [group for group in bus.iter(SVG + "g") if group.get("class") == "node"]
check(len(rows) == 3, f"network: {len(rows)} rows")
for row in rows:
    widths = [float(rect.get("width")) for rect in row.iter(SVG + "rect")]
    check(len(widths) == 4 and abs(sum(widths) - 570) < 0.05, f"network row widths {widths}")
check(len([rect for rect in bus.iter(SVG + "rect") if rect.get("id") == "round-trip"]) == 1, "network: round trip")

folder = os.path.join(scratch, "pictures")
picture("recommend", "--mck", "48000000", "--baud", "500,250", "--format", "svg", "--output", folder)
made = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
check(made == ["can_br_48000000hz_250kbps_20m.svg", "can_br_48000000hz_500kbps_20m.svg"], f"files: {made}")

if shutil.which("xmllint"):
    lint = subprocess.run(["xmllint", "--noout", "-"], input=short, capture_output=True, text=True)
    check(lint.returncode == 0, f"xmllint: {lint.stderr}")
if shutil.which("rsvg-convert"):
    png = os.path.join(scratch, "decode.png")
    render = subprocess.run(["rsvg-convert", "-o", png], input=short.encode(), capture_output=True)
    check(render.returncode == 0 and os.path.getsize(png) > 1000, f"rsvg-convert: {render.stderr!r}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
