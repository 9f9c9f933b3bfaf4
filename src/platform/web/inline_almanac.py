#!/usr/bin/env python3
"""Puts the almanac's module into the page, after the program's script: its script, and its
WebAssembly gzipped (its tables of numbers take half the room so) and as base64 in a script
element of a type no browser runs, which the page decodes once the program's first prompt is
shown.

    inline_almanac.py PAGE_HTML MODULE_JS MODULE_WASM
"""

import base64
import gzip
import sys

page, module_js, module_wasm = sys.argv[1:4]
html = open(page, encoding="utf-8").read()
script = open(module_js, encoding="utf-8").read()
if "</script" in script:
    sys.exit("inline_almanac.py: %s holds </script" % module_js)
wasm = base64.b64encode(gzip.compress(open(module_wasm, "rb").read(), 9, mtime=0)).decode("ascii")
end = html.rindex("</body>")
html = (
    html[:end]
    + '<script type="application/x-talmeron-almanac-wasm" id="almanac-wasm">'
    + wasm
    + "</script>\n<script>\n"
    + script
    + "</script>\n"
    + html[end:]
)
open(page, "w", encoding="utf-8").write(html)
