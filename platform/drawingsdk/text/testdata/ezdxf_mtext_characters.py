"""Reads DXF files with ezdxf and prints, per model-space MTEXT, a JSON line with the characters
ezdxf's inline-code parser finds in it (white space left out) and, for each of them, its colour
index ("7" where the text keeps the entity's colour, "t" for a true colour)."""
import json
import sys

import ezdxf
from ezdxf.tools.text import MTextParser, TokenType

for path in sys.argv[1:]:
    for mtext in ezdxf.readfile(path).modelspace().query("MTEXT"):
        characters, colours = "", ""
        for token in MTextParser(mtext.text):
            if token.type != TokenType.WORD:
                continue
            colour = "t" if token.ctx.rgb else str(token.ctx.aci)
            for c in token.data:
                if not c.isspace():
                    characters += c
                    colours += colour if len(colour) == 1 else "?"
        print(json.dumps({"file": path, "handle": mtext.dxf.handle, "characters": characters, "colours": colours}))
