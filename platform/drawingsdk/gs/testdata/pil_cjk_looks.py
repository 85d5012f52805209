"""Reads a picture of cjk_looks.dxf with Pillow and prints how far the Chinese characters of its
serif and sans texts differ from those of its Ming and Hei texts, as four mean grey-level
differences: serif-Ming, serif-Hei, sans-Hei, sans-Ming. The drawing's blue frame (0, 0)-(200, 100)
places the drawing in the picture."""
import sys

from PIL import Image, ImageChops, ImageStat

im = Image.open(sys.argv[1]).convert("RGB")
blue = [(x, y) for y in range(im.height) for x in range(im.width)
        if (lambda p: p[2] > 150 and p[0] < 150 and p[1] < 150)(im.getpixel((x, y)))]
left, right = min(x for x, _ in blue), max(x for x, _ in blue)
top, bottom = min(y for _, y in blue), max(y for _, y in blue)


def pixel(wx, wy):
    return left + wx / 200 * (right - left), bottom - wy / 100 * (bottom - top)


def chinese(baseline):
    """The two Chinese characters at the start of the text on this baseline (text height 10)."""
    x0, y0 = pixel(5, baseline + 15)
    x1, y1 = pixel(40, baseline - 4)
    return im.crop((round(x0), round(y0), round(x0) + int(x1 - x0), round(y0) + int(y1 - y0))).convert("L")


def differ(a, b):
    return ImageStat.Stat(ImageChops.difference(a, b)).mean[0]


serif, sans, ming, hei = (chinese(y) for y in (80, 60, 40, 20))
print(differ(serif, ming), differ(serif, hei), differ(sans, hei), differ(sans, ming))
