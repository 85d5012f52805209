#include "testing/many_lines_drawing.h"

#include <fstream>

namespace velmora::testing {

void WriteManyLinesDxf(const std::filesystem::path& path, int lines) {
    std::ofstream out(path, std::ios::binary);
    out << "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < lines; ++i)
        out << "0\nLINE\n8\n0\n10\n" << i << "\n20\n0\n30\n0\n11\n" << i << "\n21\n5\n31\n0\n";
    out << "0\nENDSEC\n0\nEOF\n";
}

}  // namespace velmora::testing
