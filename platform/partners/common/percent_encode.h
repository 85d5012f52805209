#pragma once
// Percent escaping of a query value: every byte but letters, digits and "-_.~" as %XX (upper case).

#include <string>
#include <string_view>

namespace velmora::partners {

std::string PercentEncode(std::string_view text);

}  // namespace velmora::partners
