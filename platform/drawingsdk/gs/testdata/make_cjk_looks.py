"""Writes cjk_looks.dxf: texts of Chinese and Latin letters in a serif style (Times New Roman) and
a sans style (Arial), and the same Chinese characters in styles of a Ming (serif) and a Hei (sans)
CJK face of their own, inside a blue frame from (0, 0) to (200, 100).
Run with /usr/bin/python3 (Debian's ezdxf) from this folder."""
import ezdxf

doc = ezdxf.new("R2010")
styles = [
    # name, font file, family, text, baseline
    ("SERIF", "times.ttf", "Times New Roman", "中文 Times", 80),
    ("SANS", "arial.ttf", "Arial", "中文 Arial", 60),
    ("MING", "uming.ttc", "AR PL UMing CN", "中文", 40),
    ("HEI", "wqy-microhei.ttc", "WenQuanYi Micro Hei", "中文", 20),
]
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0), (200, 0), (200, 100), (0, 100)], close=True, dxfattribs={"color": 5})
for name, font, family, text, y in styles:
    style = doc.styles.new(name, dxfattribs={"font": font})
    style.set_extended_font_data(family)
    msp.add_text(text, dxfattribs={"style": name, "height": 10, "insert": (10, y), "color": 7})
doc.saveas("cjk_looks.dxf")
