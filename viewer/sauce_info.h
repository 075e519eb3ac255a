// kelvarineview --info: the SAUCE record at the end of a file, one field a line, in
// words as far as the SAUCE 00.5 text names the values.
#pragma once

#include <string>

#include "platform/files/dos_file.h"
#include "screens/sauce.h"

namespace kelva {

// The record's fields as "Name: value" lines, the texts in UTF-8.
std::string DescribeSauce(const SauceRecord& record);

// Reads the file to its end and prints its record, or that it has none; gives 0.
int PrintSauceInfo(DosFile& in, const std::string& shownName);

} // namespace kelva
