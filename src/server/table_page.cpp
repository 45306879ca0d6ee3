/*
 * Writes the hall of fame and its error page as complete HTML documents, built up as strings.
 * TablePageHtml joins the fixed head, the period tabs, one Row for each result and the links to
 * other pages; the rows and the cursor come ready from the TablePage. Links are relative, so the
 * pages work under whatever path they are served from. Text from outside goes through HtmlEscaped
 * before it joins the markup.
 */
#include "server/table_page.h"

namespace {

struct PeriodLink {
  Period period;
  const char *query, *tab, *caption, *empty;
};
// The order is that of the tabs. The query words are those ParsePeriod accepts, so a change there
// must be made here too.
const PeriodLink kPeriods[] = {
    {Period::kWeek, "week", "This week", "This week", "No game has been verified this week yet."},
    {Period::kDay, "day", "Today", "Today", "No game has been verified today yet."},
    {Period::kAll, "all", "All time", "All time", "No game has been verified yet."},
};

// Searched and not indexed, since the tabs run week, day, all while the enum runs all, week, day.
const PeriodLink& LinkOf(Period period) {
  for (const PeriodLink& link : kPeriods)
    if (link.period == period) return link;
  return kPeriods[0];
}

// Leaves main, body and html open for TablePageHtml and ErrorPageHtml to close. On narrow screens
// the style hides the rounds and date classes, so a column's heading and its cells must carry the
// same class or the columns shift.
const char kHead[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Zirkulon: the world's hall of fame</title>
<style>
body { margin: 0; background: #10131c; color: #e8e8f0; font: 16px/1.4 sans-serif; }
header, main, footer { max-width: 44rem; margin: 0 auto; padding: 0 0.75rem; }
h1 { margin: 1rem 0 0; color: #ffd34d; letter-spacing: 0.05em; }
p { margin: 0.25rem 0 0.75rem; color: #b8bccb; }
a { color: #7fd4ff; }
nav { margin: 0.75rem 0; display: flex; gap: 0.5rem; flex-wrap: wrap; }
nav a, nav strong { padding: 0.35rem 0.7rem; border-radius: 0.4rem; background: #1f2433; }
nav strong { background: #ffd34d; color: #10131c; }
table { width: 100%; border-collapse: collapse; }
caption { text-align: left; padding: 0.25rem 0; color: #b8bccb; }
th, td { padding: 0.35rem 0.4rem; text-align: right; white-space: nowrap; }
th { color: #b8bccb; font-weight: normal; border-bottom: 1px solid #39405a; }
td { border-bottom: 1px solid #1f2433; font-variant-numeric: tabular-nums; }
.name { text-align: left; font-family: monospace; font-size: 1.05em; }
tbody tr:nth-child(-n+3) .rank { color: #ffd34d; }
footer { margin: 1.5rem auto; color: #b8bccb; }
@media (max-width: 30rem) {
  body { font-size: 14px; }
  .rounds, .date { display: none; }
  th, td { padding: 0.3rem 0.2rem; }
}
</style>
</head>
<body>
<header>
<h1>Zirkulon</h1>
<p>The world's hall of fame. The server plays every game sent to it again before it counts, so
each row here is a game played by the rules.</p>
</header>
<main>
)";

std::string PeriodTabs(Period current) {
  std::string html = "<nav aria-label=\"Period\">";
  for (const PeriodLink& link : kPeriods) {
    if (link.period == current)
      html += std::string("<strong aria-current=\"page\">") + link.tab + "</strong>";
    else
      html += std::string("<a href=\"?period=") + link.query + "\">" + link.tab + "</a>";
  }
  return html + "</nav>\n";
}

// Seven cells, in the order of the seven headings in TablePageHtml. The numbers go in as they are;
// the id, name and date are text and are escaped.
std::string Row(const TableRow& row, const TablePageLinks& links) {
  const std::string id = HtmlEscaped(row.id);
  // The date of the row's submission: the first ten characters of its time, YYYY-MM-DD.
  std::string html = "<tr><td class=\"rank\">" + std::to_string(row.rank) +
                     "</td><td class=\"name\">" + HtmlEscaped(row.name) + "</td><td>" +
                     std::to_string(row.key.score) + "</td><td>" +
                     std::to_string(row.key.longestRun) + "</td><td class=\"rounds\">" +
                     std::to_string(row.key.rounds) + "</td><td class=\"date\">" +
                     HtmlEscaped(row.submitted.substr(0, 10)) + "</td><td>";
  if (links.watch)
    html += "<a href=\"play/#watch=" + id + "\">Watch</a>";
  else
    html += "<a href=\"api/v1/replays/" + id + "\">Replay</a>";
  return html + "</td></tr>\n";
}

}  // namespace

// Goes over the input once, so the & of an entity just written is not escaped again: "<b" becomes
// "&lt;b". Both kinds of quotes are replaced, which makes the result fit for quoted attributes as
// well as for text. The bytes of a UTF-8 character beyond ASCII match no case and pass unchanged.
std::string HtmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string TablePageHtml(Period period, const TablePage& page, const TablePageLinks& links) {
  const PeriodLink& shown = LinkOf(period);
  std::string html = kHead;
  if (links.watch) html += "<p><a href=\"play/\">Play Zirkulon in your browser</a></p>\n";
  html += PeriodTabs(period);
  // Only an empty first page means that the period has no games. An empty page further on keeps
  // the table and its total, and gets the link back to the top below.
  if (page.rows.empty() && links.first) {
    html += std::string("<p>") + shown.empty + "</p>\n";
  } else {
    html += std::string("<table>\n<caption>") + shown.caption + ": " + std::to_string(page.total) +
            (page.total == 1 ? " game" : " games") +
            "</caption>\n<thead><tr><th scope=\"col\">Rank</th><th scope=\"col\" "
            "class=\"name\">Name</th><th scope=\"col\">Score</th><th scope=\"col\">Longest "
            "run</th><th scope=\"col\" class=\"rounds\">Rounds</th><th scope=\"col\" "
            "class=\"date\">Date</th><th scope=\"col\"><span hidden>Game</span></th></tr></thead>\n"
            "<tbody>\n";
    for (const TableRow& row : page.rows) html += Row(row, links);
    html += "</tbody>\n</table>\n";
  }
  if (!links.first || page.next) {
    html += "<nav aria-label=\"Pages\">";
    if (!links.first)
      html += std::string("<a href=\"?period=") + shown.query + "\">Top of the table</a>";
    // The cursor is made of a period's name, digits, dots and minus signs, so it needs no URL
    // encoding. It carries the period it was made for, and DecodeCursor refuses it for another, so
    // both parameters must come from the same one. The number shown is the size of this page; the
    // next may hold fewer rows.
    if (page.next)
      html += std::string("<a rel=\"next\" href=\"?period=") + shown.query +
              "&amp;after=" + HtmlEscaped(EncodeCursor(period, *page.next)) + "\">Next " +
              std::to_string(page.rows.size()) + "</a>";
    html += "</nav>\n";
  }
  html += std::string("</main>\n<footer><a href=\"api/v1/table?period=") + shown.query +
          "\">This table as JSON</a></footer>\n</body>\n</html>\n";
  return html;
}

// The message is escaped here, so callers pass plain text.
std::string ErrorPageHtml(const std::string& message) {
  return kHead + std::string("<p>") + HtmlEscaped(message) +
         "</p>\n<nav><a href=\"./\">The table</a></nav>\n</main>\n</body>\n</html>\n";
}
