#pragma once
// Raster images that drawings reference, loaded once and shared by every paint.

#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

// Loads a raster image file (PNG, JPEG, BMP, TIFF, GIF, ...) as a cairo surface, once per path
// and file time; null when the file is missing or not an image.
std::shared_ptr<cairo_surface_t> odgsLoadRasterImage(const std::string& path);
