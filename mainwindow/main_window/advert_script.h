#pragma once
// The script that tells the advert page the advert library's status.

#include <string>

// "adStatus('…')" with the status written as a script string: quotes, backslashes, line ends
// and every other character that could end the string or the script escaped.
std::wstring AdvertStatusScript(const std::wstring& status);
