// The visitor pages' whole interface to the program: a page command ("Name:parameters") in, a
// text out (DoGetAny), and an SQL text in, its rows as text out (DoGetSQL).
//
// The name is the text before the first ":" (compared ignoring case); the parameters are the
// text after it with every ";" made a TAB, read as a tabbed parameter string. Every command is
// logged to "getanylog.txt" and every SQL text to "log.txt", each only when the file exists.
// Texts are Windows-1252. UI thread only.
#pragma once

#include <string>
#include <string_view>

#include "registration/pages/PageHost.h"

namespace registration {

/// Runs one page command and sets Result to its answer ("" for an unknown command). False when
/// the call must fail at the page (a message text with a format item other than "%s"); *error
/// then says why and Result is "".
bool DoGetAny(PageHost& host, std::string_view command, std::string& result, std::string* error = nullptr);

/// Runs Sql on the visitor database: one line per row, columns separated by TAB, each line cut at
/// its right end and ended by CR LF, empty lines left out; "Error: " and the database's error
/// text on failure; "" when there are no rows or no connection.
std::string DoGetSQL(PageHost& host, std::string_view sql);

}  // namespace registration
