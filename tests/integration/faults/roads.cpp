/*
 * Supplies the data of a fault matrix: user journeys through the plug-in, the ways an HTTP answer
 * can go wrong, and the pairings expected to fail. A journey is a text script built on one shared
 * drive, with an @FAULT@ line marking where a fault is to take effect and a method and path naming
 * the request it is aimed at. The three tables are tied together by plain name strings, so
 * renaming a road or a fault means changing the known failures too. Each table is built on first
 * use and handed out by const reference.
 */
#include "fault_matrix.h"

namespace nf::test::faults {

namespace {
// Every road starts from the same drive: Ann's PDF report in Reports, a Google document, two more PDFs.
constexpr const char* kDrive = R"S(emulator empty
user ann@example.com "Ann Example"
folder "Reports" owner ann@example.com as reports
file "Report.pdf" application/pdf owner ann@example.com in reports as report
file "Budget" application/vnd.google-apps.document owner ann@example.com as budget
file "p1.pdf" application/pdf owner ann@example.com as p1
file "p2.pdf" application/pdf owner ann@example.com as p2
)S";

// Puts the drive setup before the road's own steps, so names such as report, p1 and budget are
// defined before a script uses {report} or {p2}. The setup text ends with a line break; without it
// the first step would run on from the "as p2" line. Only joining happens here: @FAULT@ and the
// placeholders in braces stay in the returned text.
std::string WithDrive(const std::string& script) { return kDrive + script; }
}  // namespace

// The position of @FAULT@ decides which steps run undisturbed. In picker-finish-handed-out-file it
// comes after p1.pdf has been opened and changed on disk, so the fault is aimed at the PUT that
// sends the file back and not at the download. In sign-in-and-save it follows the sign-in, while
// in sign-in-and-open it precedes the consent because the token request is the target. Moving the
// line changes what the road tests even if its method and path stay the same.
const std::vector<Road>& Roads() {
  // An entry gives name, kind, request method, request path, script, local files and accounts, in
  // that order. The saves aimed at /upload/drive/v2/files without a file ID leave the method
  // empty, whereas the uploads to an existing file name PUT. The local files are those the save
  // reads or writes, such as {work}/Plan.pdf. The account list is empty for sign-in-and-open
  // alone, whose fault strikes before any account has been gained.
  static const std::vector<Road> roads = {
      {"sign-in-and-open", RoadKind::kOpen, "POST", "/oauth2/v3/token", WithDrive(R"S(start
@FAULT@
browser consent ann@example.com
browse open "p1.pdf"
call "Nimbusfolio Extension HFT" 1 0
expect document "p1.pdf"
)S"),
       {},
       {}},
      {"sign-in-and-save", RoadKind::kSave, "", "/upload/drive/v2/files", WithDrive(R"S(local file "{work}/Plan.pdf"
start
browser consent ann@example.com
browse cancel
call "Nimbusfolio Extension HFT" 1 0
open "{work}/Plan.pdf"
@FAULT@
activate frame 1
browse name "Plan"
browse confirm
place select 1 save-as Google_ann@example.com
place browse 1
expect drive file "Plan.pdf" kind pdf content of "{work}/Plan.pdf"
)S"),
       {"{work}/Plan.pdf"},
       {"ann@example.com"}},
      {"browse-and-open-several", RoadKind::kOpen, "GET", "/drive/v2/files/{p2}", WithDrive(R"S(account ann@example.com
start
@FAULT@
activate frame 1
browse select "p1.pdf" "p2.pdf"
browse confirm
place select 1 open Google_ann@example.com
place browse 1
expect document "p1.pdf"
expect document "p2.pdf"
)S"),
       {},
       {"ann@example.com"}},
      {"open-google-file-as-pdf", RoadKind::kOpen, "GET", "/drive/v2/files/{budget}/export", WithDrive(R"S(account ann@example.com
start
@FAULT@
activate frame 1
browse open "Budget.gdoc"
place select 1 open Google_ann@example.com
place browse 1
expect document "Budget.pdf"
)S"),
       {},
       {"ann@example.com"}},
      {"save-as-pdf", RoadKind::kSave, "", "/upload/drive/v2/files", WithDrive(R"S(account ann@example.com
local file "{work}/Quarterly.pdf"
open "{work}/Quarterly.pdf"
@FAULT@
activate frame 1
browse open "Reports"
browse name "Q1 summary"
browse confirm
place select 1 save-as Google_ann@example.com
place browse 1
expect drive file "Q1 summary.pdf" in reports kind pdf content of "{work}/Quarterly.pdf"
)S"),
       {"{work}/Quarterly.pdf"},
       {"ann@example.com"}},
      {"save-as-google-docs", RoadKind::kSave, "", "/upload/drive/v2/files", WithDrive(R"S(account ann@example.com
local file "{work}/Plan.pdf"
open "{work}/Plan.pdf"
@FAULT@
activate frame 1
browse type "Google Docs (*.gdoc)"
browse confirm
place select 1 save-as Google_ann@example.com
place browse 1
expect drive file "Plan" kind document content of "{work}/Plan.pdf"
)S"),
       {"{work}/Plan.pdf"},
       {"ann@example.com"}},
      {"save-back-in-place", RoadKind::kSave, "PUT", "/upload/drive/v2/files/{report}", WithDrive(R"S(account ann@example.com
store set Google-Docs\RecentFile 1700000000 "ann@example.com {report.link}/Report.pdf"
start
click recent "Report.pdf"
change "Report.pdf" to "%PDF-1.4 the quarter, revised"
@FAULT@
save
expect drive {report} holds "%PDF-1.4 the quarter, revised"
)S"),
       {},
       {"ann@example.com"}},
      {"save-as-new-local-name", RoadKind::kSave, "POST", "/drive/v2/files", WithDrive(R"S(account ann@example.com
store set Google-Docs\RecentFile 1700000000 "ann@example.com {report.link}/Report.pdf"
start
click recent "Report.pdf"
change to "%PDF-1.4 for the board"
@FAULT@
save as "{work}/Report for the board.pdf"
expect drive file "Report for the board.pdf" in reports holds "%PDF-1.4 for the board"
)S"),
       {"{work}/Report for the board.pdf"},
       {"ann@example.com"}},
      {"recent-file-click", RoadKind::kOpen, "GET", "/drive/v2/files/{report}", WithDrive(R"S(account ann@example.com
store set Google-Docs\RecentFile 1700000000 "ann@example.com {report.link}/Report.pdf"
start
@FAULT@
click recent "Report.pdf"
expect document "Report.pdf"
)S"),
       {},
       {"ann@example.com"}},
      {"recent-folders", RoadKind::kOpen, "GET", "/drive/v2/files", WithDrive(R"S(account ann@example.com
store set Google-Docs\Sites\ann@example.com 1700000030@Reports/ "{reports.link}"
start
activate frame 1
place select 1 open Google_ann@example.com
place pin 1 "Reports/"
@FAULT@
browse open "Report.pdf"
place open 1 "Reports/"
expect document "Report.pdf"
expect store Google-Docs\Sites\ann@example.com\Pinned "{reports.link}" ""
)S"),
       {},
       {"ann@example.com"}},
      {"command-line-open", RoadKind::kOpen, "GET", "/drive/v2/files/{report}", WithDrive(R"S(account ann@example.com
start
@FAULT@
command line CreatorGoogle={report} UserID=ann@example.com Name="Report.pdf"
expect document "Report.pdf"
)S"),
       {},
       {"ann@example.com"}},
      {"picker-open-files", RoadKind::kOpen, "GET", "/drive/v2/files/{p2}", WithDrive(R"S(account ann@example.com
start
@FAULT@
browse select "p1.pdf" "p2.pdf"
browse confirm
call "Nimbusfolio Extension HFT" 1 2 int 1 int 1 filters "PDF files (*.pdf)|*.pdf" int 1 null picker
expect result 1
expect output "{temp}Nimbusfolio-ann@example.com/p2.pdf"
)S"),
       {},
       {"ann@example.com"}},
      {"picker-save-callers-file", RoadKind::kSave, "", "/upload/drive/v2/files", WithDrive(R"S(account ann@example.com
local file "{work}/caller.docx" size 2048
start
@FAULT@
dialog 107 type 3014 "Minutes.docx"
browse confirm
call "Nimbusfolio Extension HFT" 1 3 text "{work}/caller.docx" int 3 filters "Word Document (*.docx)|*.docx" int 1 int 0
expect result 1
expect drive file "Minutes.docx" content of "{work}/caller.docx"
)S"),
       {"{work}/caller.docx"},
       {"ann@example.com"}},
      {"picker-finish-handed-out-file", RoadKind::kSave, "PUT", "/upload/drive/v2/files/{p1}", WithDrive(R"S(account ann@example.com
start
browse open "p1.pdf"
call "Nimbusfolio Extension HFT" 1 2 int 4 int 0 filters "PDF files (*.pdf)|*.pdf" int 1 null picker
expect result 1
local file "{temp}Nimbusfolio-ann@example.com/p1.pdf" size 3000
@FAULT@
call "Nimbusfolio Extension HFT" 1 4 text "{temp}Nimbusfolio-ann@example.com/p1.pdf" null null int 1
expect result 1
expect drive file "p1.pdf" content of "{temp}Nimbusfolio-ann@example.com/p1.pdf"
)S"),
       {"{temp}Nimbusfolio-ann@example.com/p1.pdf"},
       {"ann@example.com"}},
  };
  return roads;
}

// A fault pairs the name used in KnownFailures with the command text that goes with it. Quotes
// inside the command are part of it, so the 404 entry yields: status 404 "Not Found".
const std::vector<Fault>& Faults() {
  // Only stall sets the third value; the other entries leave it at the type's default. The two
  // resets share one command and differ in its number: 0 for the cut before the body, 16 for the
  // cut within it.
  static const std::vector<Fault> faults = {
      {"400", "status 400 \"Bad Request\""},
      {"401", "status 401 \"Unauthorized\""},
      {"403", "status 403 \"Forbidden\""},
      {"404", "status 404 \"Not Found\""},
      {"500", "status 500 \"Internal Server Error\""},
      {"503", "status 503 \"Service Unavailable\""},
      {"reset-before-body", "reset 0"},
      {"reset-in-body", "reset 16"},
      {"body-cut-short", "drop 16"},
      {"stall", "stall 1200", true},
      {"html-page", "html 200"},
      {"chunked-cut-short", "chunked-drop 16"},
  };
  return faults;
}

// Lists the road and fault pairs whose failure is expected, each with its reason. The names must
// match those in Roads and Faults letter for letter, since nothing here checks them against those
// tables.
const std::vector<KnownFailure>& KnownFailures() {
  // The create reached Drive, but its answer (the new file's ID) was lost on the way back.
  const std::string lostCreateAnswer = "Drive made the file, but the answer naming it was cut, so it stays empty";
  // A 200 answer is the file: nothing in a download tells a proxy's page from the content.
  const std::string htmlTaken = "an HTML page with status 200 is taken as the downloaded file";
  // The lambda is called on the spot, so the list is filled once, during the first call, while the
  // two strings it captures by reference still exist.
  static const std::vector<KnownFailure> known = [&] {
    std::vector<KnownFailure> list;
    // These four faults break off an answer instead of replacing it with an error status, so the
    // create can have succeeded without the caller learning the ID. The status faults are left out
    // for that reason. The loop adds four entries, and the two below bring the list to six.
    for (const char* fault : {"reset-before-body", "reset-in-body", "body-cut-short", "chunked-cut-short"}) {
      list.push_back({"save-as-new-local-name", fault, lostCreateAnswer});
    }
    // Both html-page entries belong to roads that select p1.pdf and p2.pdf and aim the fault at
    // the GET for {p2}.
    list.push_back({"browse-and-open-several", "html-page", htmlTaken});
    list.push_back({"picker-open-files", "html-page", htmlTaken});
    return list;
  }();
  return known;
}

}  // namespace nf::test::faults
