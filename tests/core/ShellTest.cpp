/*
 * Exercises the functions that hand addresses and documents to xdg-open or lp, with small scripts
 * taking the place of both programs. A call that is allowed must return more than 32 and leave one
 * line in the calls file, while a refused one must return its exact error code and leave no line.
 * The line is written by a separate program, so tests poll for it and start only one program at a
 * time. The tests on the fixture share its changed PATH and working folder; the check of
 * webAddressOf needs neither, as it only turns text into text.
 */
#include "core/Shell.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvra;

using kelvra::test::Sandbox;
using kelvra::test::writeFile;

namespace {

// Puts fake xdg-open and lp programs first on PATH. Each call appends one line to the calls file:
// the program's name and every argument in brackets.
class ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_calls = Sandbox::current()->path("calls");
        for (const char* name : { "xdg-open", "lp" }) {
            std::string fake = Sandbox::current()->path(std::string("bin/") + name);
            // Brackets keep the arguments apart: one argument "a b" is recorded as lp[a b], but
            // two arguments as lp[a][b]. The line is built completely first and then appended with
            // a single printf.
            writeFile(fake, std::string("#!/bin/sh\nout=") + name + "\nfor a in \"$@\"; do out=\"$out[$a]\"; done\n"
                            "printf '%s\\n' \"$out\" >> '" + m_calls + "'\n");
            // A PATH search passes over files that cannot be executed, so without these bits an
            // installed xdg-open or lp could be started instead.
            ASSERT_EQ(::chmod(fake.c_str(), 0755), 0);
        }
        // The value is copied before setenv replaces it, because the pointer from getenv need not
        // stay good after that. An unset PATH is kept as an empty string.
        const char* path = std::getenv("PATH");
        m_savedPath = path ? path : "";
        ::setenv("PATH", (Sandbox::current()->path("bin") + ":/usr/bin:/bin").c_str(), 1);
        // Relative targets such as docs/-rf.pdf are looked up from the working folder, so it has
        // to be the sandbox root.
        ASSERT_EQ(::chdir(Sandbox::current()->root().c_str()), 0);
    }
    void TearDown() override { ::setenv("PATH", m_savedPath.c_str(), 1); }

    // Reads the whole file again each time and gives its lines oldest first, so back() is the
    // latest start. A line break inside an argument would show up as two entries.
    std::vector<std::string> calls() const
    {
        std::istringstream in(kelvra::test::readFile(m_calls));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Waits until the fakes have recorded `count` calls.
    std::vector<std::string> waitForCalls(size_t count) const
    {
        // 500 tries with 10 ms between them wait about five seconds at most.
        for (int i = 0; i < 500; ++i) {
            std::vector<std::string> lines = calls();
            // More lines than asked for are returned too, so that a caller comparing the size
            // notices a surplus start.
            if (lines.size() >= count)
                return lines;
            ::usleep(10000);
        }
        // After the time is up the caller gets what is there, and its own size check fails instead
        // of the test hanging.
        return calls();
    }

    // Makes a document in the sandbox with the given bytes and mode.
    std::string document(const std::string& name, const std::string& bytes, mode_t mode = 0644) const
    {
        std::string path = Sandbox::current()->path("docs/" + name);
        // The mode is set by chmod after writing, since chmod is not reduced by the umask. The
        // default 0644 has no execute bit.
        writeFile(path, bytes);
        ::chmod(path.c_str(), mode);
        return path;
    }

    // File the fakes append to. Its path is written into the scripts' text, so it must be set
    // before they are made.
    std::string m_calls;
    // PATH as it was before SetUp; tests may change PATH again, as TearDown still puts this one
    // back.
    std::string m_savedPath;
};

} // namespace

// Addresses must arrive unchanged, and files as their full path with links followed, each as a
// single argument.
TEST_F(ShellTest, WebAddressesPhoneLinksAndDocumentsAreOpened)
{
    // The spaces in the name would split the path into several brackets if it went through a shell
    // unquoted.
    std::string letter = document("Letter to Ann.odt", "PK\x03\x04 zipped document");
    // A bare "-rf.pdf" could be read as options by the program started. The case below passes it
    // as a relative path and expects the full path, which begins with no dash.
    std::string dashed = document("-rf.pdf", "%PDF-1.4");
    // The case for shortcut.txt expects this file's path, not the path of the link.
    std::string target = document("real.txt", "plain text");
    ::symlink(target.c_str(), Sandbox::current()->path("docs/shortcut.txt").c_str());
    struct Case {
        std::string target;
        std::string expected;
    };
    const Case cases[] = {
        { "https://example.org/contacts?id=7#top", "xdg-open[https://example.org/contacts?id=7#top]" },
        { "HTTP://Example.ORG", "xdg-open[HTTP://Example.ORG]" },
        { "tel:+49 (30) 1234-56", "xdg-open[tel:+49 (30) 1234-56]" },
        { letter, "xdg-open[" + letter + "]" },
        { "docs/-rf.pdf", "xdg-open[" + dashed + "]" },
        { Sandbox::current()->path("docs/shortcut.txt"), "xdg-open[" + target + "]" },
    };
    // The calls file grows over the whole loop, so the third case must find exactly three lines.
    size_t n = 0;
    for (const Case& c : cases) {
        EXPECT_GT(shellOpen(c.target.c_str(), 1), 32) << c.target;
        std::vector<std::string> lines = waitForCalls(++n);
        // This has to stop the test on a mismatch, because back() on an empty list is undefined.
        ASSERT_EQ(lines.size(), n) << c.target;
        EXPECT_EQ(lines.back(), c.expected);
    }
}

TEST_F(ShellTest, UnsafeTargetsAreRefusedAndNothingIsStarted)
{
    // Seven bytes: 7f, E, L, F, 02, 01, 01. The literal is split after \x7f because E is a hex
    // digit and would be read as part of the escape. The .pdf name must not hide what the content
    // is.
    std::string elf = document("viewer.pdf", std::string("\x7f" "ELF\x02\x01\x01", 7));
    std::string script = document("notes.txt", "#!/bin/sh\nrm -rf ~\n");
    // Content like that of the PDF opened in the test above; what differs is the owner's execute
    // bit, and that alone must be enough for a refusal.
    std::string executable = document("report.pdf", "%PDF-1.4", 0744);
    // The suffix is in capitals, so a comparison that minds letter case would let this launcher
    // through.
    std::string launcher = document("Invoice.DESKTOP", "[Desktop Entry]\nExec=sh -c 'rm -rf ~'\n");
    // A link with a picture's name that leads to the launcher: the decision has to be made on the
    // file it leads to.
    std::string disguised = Sandbox::current()->path("docs/photo.jpg");
    ::symlink(launcher.c_str(), disguised.c_str());
    ::mkfifo(Sandbox::current()->path("docs/pipe").c_str(), 0600);
    struct Case {
        std::string target;
        int expected;
    };
    // Denied is for schemes and malformed addresses that are refused, and for things that exist
    // but are no plain document, such as the folder and the pipe. Not found is for names with no
    // file behind them. The drive path belongs to the second group: its "C:" must not be taken for
    // a scheme.
    const Case cases[] = {
        { "javascript:alert(document.cookie)", kShellAccessDenied },
        { "JavaScript:alert(1)", kShellAccessDenied },
        { "file:///etc/passwd", kShellAccessDenied },
        { "data:text/html,<script>alert(1)</script>", kShellAccessDenied },
        { "mailto:a@b.c?attach=/etc/passwd", kShellAccessDenied },
        { "smb://server/share", kShellAccessDenied },
        { "http://", kShellAccessDenied },
        { "https://exa mple.org", kShellAccessDenied },
        { "https://example.org/\nX-Injected: 1", kShellAccessDenied },
        { elf, kShellAccessDenied },
        { script, kShellAccessDenied },
        { executable, kShellAccessDenied },
        { launcher, kShellAccessDenied },
        { disguised, kShellAccessDenied },
        { Sandbox::current()->path("docs"), kShellAccessDenied },
        { Sandbox::current()->path("docs/pipe"), kShellAccessDenied },
        { Sandbox::current()->path("docs/missing.pdf"), kShellFileNotFound },
        { "C:\\Documents\\offer.doc", kShellFileNotFound },
        { "", kShellFileNotFound },
    };
    for (const Case& c : cases)
        EXPECT_EQ(shellOpen(c.target.c_str(), 1), c.expected) << c.target;
    EXPECT_EQ(shellOpen(nullptr, 1), kShellFileNotFound);
    // Printing refuses an executable document just as opening does.
    EXPECT_EQ(shellPrint(executable.c_str(), 1), kShellAccessDenied);
    // Printing takes files only, so an https address is answered like a file that is not there.
    EXPECT_EQ(shellPrint("https://example.org/a.pdf", 1), kShellFileNotFound);

    // A last allowed call shows the fakes work and that they were called for nothing else.
    ASSERT_GT(shellOpen("https://example.org", 1), 32);
    EXPECT_EQ(waitForCalls(1), (std::vector<std::string> { "xdg-open[https://example.org]" }));
}

// The deciding function of web fields: every value is either one http(s) address or refused, and
// nothing about it depends on the files around.
TEST(WebAddressOf, TakesHttpAddressesAndBareHostsAndRefusesEverythingElse)
{
    struct Case {
        const char* value;
        const char* url; // null: refused
    };
    const Case cases[] = {
        { "https://example.org/contacts?id=7#top", "https://example.org/contacts?id=7#top" },
        { "HTTP://Example.ORG", "HTTP://Example.ORG" },
        { "http://localhost:8080/", "http://localhost:8080/" },
        { "http://192.0.2.7/status", "http://192.0.2.7/status" },
        { "http://[2001:db8::1]:8080/x", "http://[2001:db8::1]:8080/x" },
        { "https://example.org/a%20b?q=x&y=(1)", "https://example.org/a%20b?q=x&y=(1)" },
        { "https://b\xc3\xbc" "cher.example/stra\xc3\x9f" "e", "https://b\xc3\xbc" "cher.example/stra\xc3\x9f" "e" },
        // Bare hosts become http:// addresses.
        { "www.example.org", "http://www.example.org" },
        { "WWW.example.org:8080", "http://WWW.example.org:8080" },
        { "example.org/path", "http://example.org/path" },
        { "shop.example.co.uk?item=4", "http://shop.example.co.uk?item=4" },
        { "192.0.2.7/status", "http://192.0.2.7/status" },
        { "  www.example.org\t", "http://www.example.org" },
        // Other schemes.
        { "file:///etc/passwd", nullptr },
        { "javascript:alert(1)", nullptr },
        { "mailto:ann@example.org", nullptr },
        { "ftp://example.org", nullptr },
        { "smb://server/share", nullptr },
        { "data:text/html,<b>x</b>", nullptr },
        { "tel:12345", nullptr },
        { "http:/example.org", nullptr },
        { "http:example.org", nullptr },
        { "C:\\Documents\\offer.doc", nullptr },
        // Local paths and names that are no host.
        { "/etc/passwd", nullptr },
        { "./www.example.org", nullptr },
        { "../notes.txt", nullptr },
        { "~/Documents/cv.pdf", nullptr },
        { "docs/file.txt", nullptr },
        { "intranet", nullptr },
        { "localhost:8080", nullptr },
        { "example.org.", nullptr },
        { "example..org", nullptr },
        { "1.2.3", nullptr },
        { "300.1.1.1", nullptr },
        // Options and broken addresses.
        { "-example.org", nullptr },
        { "--help", nullptr },
        { "http://-example.org", nullptr },
        { "http://", nullptr },
        { "https://exa mple.org", nullptr },
        { "www.example.org/a b", nullptr },
        { "https://example.org/\nX-Injected: 1", nullptr },
        { "https://example.org/\x7f", nullptr },
        { "https://example.org/\xc2\x85", nullptr },
        { "https://example.org/\xff", nullptr },
        { "https://example.org/<script>", nullptr },
        { "https://example.org/a\\b", nullptr },
        { "https://example.org/%zz", nullptr },
        { "https://bank.example@evil.example/", nullptr },
        { "https://example.org:99999/", nullptr },
        { "https://example.org:/", nullptr },
        { "https://[zz::1]/", nullptr },
        { "", nullptr },
        { "   ", nullptr },
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that a refusal empties the string and does not leave an old
        // address for the caller to use.
        std::string url = "left over";
        const bool taken = webAddressOf(c.value, url);
        EXPECT_EQ(taken, c.url != nullptr) << c.value;
        EXPECT_EQ(url, c.url ? c.url : "") << c.value;
    }
}

// A web field's value is never looked up as a file: with files of those names in the working
// folder, a bare host still opens as an address and a path is refused.
TEST_F(ShellTest, WebAddressesNeverOpenFiles)
{
    writeFile(Sandbox::current()->path("www.example.org"), "a file named like a host");
    writeFile(Sandbox::current()->path("notes.txt"), "plain text");
    EXPECT_EQ(openWebAddress("/etc/passwd", 1), kShellAccessDenied);
    // shellOpen accepts a plain text file like this one; here the same path is refused because it
    // is no address.
    EXPECT_EQ(openWebAddress(Sandbox::current()->path("notes.txt").c_str(), 1), kShellAccessDenied);
    EXPECT_EQ(openWebAddress("./www.example.org", 1), kShellAccessDenied);
    EXPECT_EQ(openWebAddress("file:///etc/passwd", 1), kShellAccessDenied);
    // Null counts as refused here, whereas shellOpen answers it with not found.
    EXPECT_EQ(openWebAddress(nullptr, 1), kShellAccessDenied);
    // A name with a dot is a host, whether or not a file of that name is there.
    // One start at a time: two started together would write their lines in either order.
    ASSERT_GT(openWebAddress("www.example.org", 1), 32);
    EXPECT_EQ(waitForCalls(1), (std::vector<std::string> { "xdg-open[http://www.example.org]" }));
    ASSERT_GT(openWebAddress("notes.txt", 1), 32);
    EXPECT_EQ(waitForCalls(2), (std::vector<std::string> { "xdg-open[http://www.example.org]", "xdg-open[http://notes.txt]" }));
    // shellOpen takes no bare host any more: only web fields make addresses of them.
    EXPECT_EQ(shellOpen("www.example.com", 1), kShellFileNotFound);
    // shellOpen does not trim. A leading space hides the scheme, so the text is looked up as a
    // file; a trailing one leaves an https address with a space in it, which is denied.
    // webAddressOf drops such spaces at both ends.
    EXPECT_EQ(shellOpen(" https://example.org", 1), kShellFileNotFound);
    EXPECT_EQ(shellOpen("https://example.org ", 1), kShellAccessDenied);
    EXPECT_EQ(waitForCalls(2).size(), 2u);
}

TEST_F(ShellTest, MailOpensPlainAddressesOnly)
{
    struct Case {
        const char* address;
        const char* expected; // null: refused
    };
    // Null and empty text open a blank message, and spaces around the commas of a list are
    // dropped. In a mailto address "?" and "&" introduce further fields and %40 stands for "@", so
    // text with these could add recipients or attachments and is refused whole.
    const Case cases[] = {
        { nullptr, "xdg-open[mailto:]" },
        { "", "xdg-open[mailto:]" },
        { "ann.smith+crm@example.org", "xdg-open[mailto:ann.smith+crm@example.org]" },
        { "a@b.example, o'neil@c.example ,d_e@f.example", "xdg-open[mailto:a@b.example,o'neil@c.example,d_e@f.example]" },
        { "ann@example.org?subject=Hello", nullptr },
        { "ann@example.org?attach=/etc/passwd", nullptr },
        { "ann@example.org\nBcc: all@example.org", nullptr },
        { "ann@example.org&cc=x@example.org", nullptr },
        { "ann%40example.org@evil.example", nullptr },
        { "Ann Smith <ann@example.org>", nullptr },
        { "ann@example.org,", nullptr },
        { "ann@example.org;bob@example.org", nullptr },
        { "@example.org", nullptr },
        { "ann@", nullptr },
        { "ann@@example.org", nullptr },
        { "ann@example..org", nullptr },
        { "plain text", nullptr },
    };
    size_t n = 0;
    for (const Case& c : cases) {
        int rc = sendMail(c.address, 1);
        const char* shown = c.address ? c.address : "(null)";
        if (c.expected == nullptr) {
            EXPECT_EQ(rc, kShellAccessDenied) << shown;
            // Skips the increment of n, so only accepted addresses raise the number of lines
            // expected.
            continue;
        }
        EXPECT_GT(rc, 32) << shown;
        std::vector<std::string> lines = waitForCalls(++n);
        ASSERT_EQ(lines.size(), n) << shown;
        EXPECT_EQ(lines.back(), c.expected);
    }
    // The refused rows come after the accepted ones, so this last count is what would show a start
    // made by one of them.
    EXPECT_EQ(waitForCalls(n).size(), n);
}

TEST_F(ShellTest, PrintHandsDocumentToPrinterQueue)
{
    std::string doc = document("page.pdf", "%PDF-1.4");
    ASSERT_GT(shellPrint(doc.c_str(), 1), 32);
    // The path is the only argument: no options go to lp.
    EXPECT_EQ(waitForCalls(1), (std::vector<std::string> { "lp[" + doc + "]" }));
}

TEST_F(ShellTest, MissingOpenerIsReportedAsFailure)
{
    ::setenv("PATH", Sandbox::current()->path("empty").c_str(), 1);
    // PATH now names only a folder that this test does not create, so neither the fakes nor an
    // installed xdg-open can be found, and the failure has to come back as the return value.
    int rc = shellOpen("https://example.org", 1);
    EXPECT_LE(rc, 32);
    EXPECT_EQ(rc, kShellNoAssociation);
    EXPECT_EQ(sendMail("ann@example.org", 1), kShellNoAssociation);
}
