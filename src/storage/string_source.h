// The text source of a string table, as strtool and folder storages read it.
//
// Lines starting with '#' and blank lines are skipped. The first other line
// names the languages: "key<TAB>Eng<TAB>Deu...". Every further line is one
// key followed by one text per language, separated by tabs. In texts, \t, \n
// and \\ stand for a tab, a line break and a backslash. The source is UTF-8;
// texts are stored as Latin-1 when all of them fit, else all as UTF-8 in a
// table marked so (keys are always Latin-1).
#pragma once

#include <string>
#include <string_view>

namespace gl {

// Builds the table entry ("strings.bin") from `text`. False with a reason
// naming `srcName` and the line in `err`.
bool StringTableFromSource(std::string_view text, const std::string& srcName, std::string* out,
                           std::string* err);

}  // namespace gl
