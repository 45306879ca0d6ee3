// The table as a page for people: a period's rows fifty at a time, with a link to watch each game.
// Plain HTML that needs no script and reads on a phone's narrow screen.
#pragma once

#include <string>

#include "server/table.h"

struct TablePageLinks {
  bool first = true;   // the page starts at the top of the table
  bool watch = false;  // the browser site is served beside it, so a row's game can be watched
};

std::string TablePageHtml(Period period, const TablePage& page, const TablePageLinks& links);
// A short page saying what went wrong, for a person who followed a bad link.
std::string ErrorPageHtml(const std::string& message);
// Text made safe to stand in HTML, between tags or in a quoted attribute.
std::string HtmlEscaped(const std::string& text);
