// The conversion policy of the active document, read through the host's document services from what the
// document's security says; every host string the test makes is gone afterwards, on every path.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "core/host/host_call.h"
#include "host/document_security.h"
#include "platform/base/utf.h"
#include "tests/support/in_process/linked_module_test.h"
#include "tests/support/scratch_folder.h"
#include "ui/entries/export_policy.h"

namespace {

using nf::host::DocumentSecurity;

// Gives the host's active document a chosen security record and checks the verdict of
// IsExportAllowed, then checks that PDF handles stop answering once their document is closed. With
// builds a record by changing a default one, which on its own counts as convertible. OpenWith
// opens a small file and overwrites its security, so the record and not the file decides. The
// table test opens a document for each row without closing the one before, which is why its
// counters are compared with values taken after the open.
class ExportPolicy : public nf::test::LinkedModuleTest {
 protected:
  void SetUp() override { StartModule(); }
  // A PDF open and active in the host, its security as given.
  void OpenWith(const DocumentSecurity& security) {
    const std::string path = scratch_.Sub("doc.pdf");
    std::ofstream(path, std::ios::binary) << "%PDF-1.4 a document";
    HostDocument document = host().documents().Open(nf::Utf8ToUtf16(path));
    // Live's result is dereferenced next, so a failed open has to stop here; ASSERT leaves this
    // helper, not the test that called it.
    ASSERT_NE(document, nullptr);
    host().documents().Live(document)->security = security;
  }
  nf::test::ScratchFolder scratch_;
};

// Returns the changed record by value, so a table row can state just its difference from the
// default.
DocumentSecurity With(const std::function<void(DocumentSecurity&)>& change) {
  DocumentSecurity security;
  change(security);
  return security;
}

TEST_F(ExportPolicy, EachTestInItsOrderAndNoHostStringLeftBehind) {
  struct Case {
    const char* what;
    DocumentSecurity security;
    bool allowed;
  };
  const std::string pubSec = "Adobe.PubSec";
  // The combinations fix the order of the steps. A missing handler is allowed even with the
  // public-key filter set, so the handler is looked at before the filter. ~16u clears the bit of
  // value 16 and leaves the others set, so that bit alone causes the refusal.
  const Case cases[] = {
      {"a plain document", {}, true},
      {"a kind the host will not convert", With([](auto& s) { s.kind = 1; }), false},
      {"another kind", With([](auto& s) { s.kind = 2; }), true},
      {"no permission to extract", With([](auto& s) { s.permissions = ~16u; }), false},
      {"no PDF document", With([](auto& s) { s.pdfDocument.reset(); }), false},
      {"a restricted PDF", With([](auto& s) { s.pdfDocument->restricted = true; }), false},
      {"no handler: true before the /Encrypt test", With([&](auto& s) { s.SetEncryptFilter(pubSec); }), true},
      {"RMS", With([](auto& s) { s.handlerName = u"RMS Encryption"; }), false},
      {"Lattiform", With([](auto& s) { s.handlerName = u"Lattiform DRM Encryption"; }), false},
      {"Fasoo", With([](auto& s) { s.handlerName = u"Fasoo DRM Protection"; }), false},
      {"a refused name in other letters is another name", With([](auto& s) { s.handlerName = u"rms encryption"; }),
       true},
      {"a refused name and a blank, no /Encrypt", With([](auto& s) { s.handlerName = u"RMS Encryption "; }), true},
      {"a refused name and a blank, public-key /Encrypt", With([&](auto& s) {
         // The blank makes this a name that is not refused, as the row above shows, so the refusal
         // here comes from the filter.
         s.handlerName = u"RMS Encryption ";
         s.SetEncryptFilter(pubSec);
       }),
       false},
      {"a handler and the public-key filter", With([&](auto& s) {
         s.handlerName = u"Standard";
         s.SetEncryptFilter(pubSec);
       }),
       false},
      {"the filter in other letters", With([](auto& s) {
         s.handlerName = u"Standard";
         s.SetEncryptFilter("adobe.pubsec");
       }),
       true},
      {"the filter followed by a NUL and more", With([&](auto& s) {
         s.handlerName = u"Standard";
         // The length 2 is needed: built from the bare literal, the string would end at the NUL
         // and add nothing. The filter is then 14 bytes against 12, and being allowed shows that
         // the whole length is compared.
         s.SetEncryptFilter(pubSec + std::string("\0x", 2));
       }),
       true},
      {"an /Encrypt without a /Filter", With([](auto& s) {
         s.handlerName = u"Standard";
         s.SetEncryptFilter("");
       }),
       true},
      {"no PDF file", With([](auto& s) {
         s.handlerName = u"Standard";
         // A missing link on the way from file to trailer to filter means no public-key filter and
         // allows the export, whereas a missing pdfDocument refuses it.
         s.pdfFile.reset();
       }),
       true},
      {"no trailer", With([](auto& s) {
         s.handlerName = u"Standard";
         s.pdfFile->trailer.reset();
       }),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenWith(c.security);
    // Taken after OpenWith, so that only what IsExportAllowed itself makes or misuses can move the
    // counts.
    const size_t wide = host().strings().LiveWideCount();
    const size_t bytes = host().strings().LiveByteCount();
    const int misuses = host().strings().Misuses();
    const int documentMisuses = host().documents().Misuses();
    EXPECT_EQ(IsExportAllowed(), c.allowed);
    EXPECT_EQ(host().strings().LiveWideCount(), wide);
    EXPECT_EQ(host().strings().LiveByteCount(), bytes);
    EXPECT_EQ(host().strings().Misuses(), misuses);
    EXPECT_EQ(host().documents().Misuses(), documentMisuses);
  }
}

// The fixture starts the module but opens nothing, so the policy meets a host without an active
// document.
TEST_F(ExportPolicy, NoActiveDocumentIsNotAllowed) { EXPECT_FALSE(IsExportAllowed()); }

TEST_F(ExportPolicy, APdfObjectLivesWhileItsDocumentIsOpen) {
  DocumentSecurity security;
  security.SetEncryptFilter("Adobe.PubSec");
  // Set to true so that the 1 read while open differs from the 0 read after closing.
  security.pdfDocument->restricted = true;
  OpenWith(security);
  HostDocument document = CallHost<HostAppGetActiveDoc>();
  HostPdfDocument pdf = CallHost<HostDocGetPdfDocument>(document);
  HostPdfFile file = CallHost<HostDocGetPdfFile>(document);
  HostPdfDict trailer = CallHost<HostPdfFileGetTrailer>(file);
  HostPdfDict encrypt = CallHost<HostPdfDictGetDict>(trailer, "Encrypt");
  ASSERT_TRUE(pdf && file && trailer && encrypt);
  EXPECT_EQ(CallHost<HostPdfDictGetDict>(trailer, "Other"), nullptr);
  EXPECT_EQ(CallHost<HostPdfDocumentIsRestricted>(pdf), 1);

  ASSERT_TRUE(host().documents().Close(document));
  const int misuses = host().documents().Misuses();
  EXPECT_EQ(CallHost<HostPdfDocumentIsRestricted>(pdf), 0);
  EXPECT_EQ(CallHost<HostPdfFileGetTrailer>(file), nullptr);
  EXPECT_EQ(CallHost<HostPdfDictGetDict>(trailer, "Encrypt"), nullptr);
  // One misuse for each call on a dead handle: pdf, file and trailer.
  EXPECT_EQ(host().documents().Misuses(), misuses + 3);
}

}  // namespace
