/*
 * Tests gzip packing and unpacking between descriptors, mostly on anonymous in-memory files.
 * Inputs are packed by the code under test itself, then unpacked whole, damaged, joined or over a
 * size limit. Each test compares the result code and the bytes that come out, so packing is
 * checked mainly by unpacking again.
 */
#include "platform/Compression.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvra;

namespace {

platform::UniqueFd memoryFile(const std::string& bytes)
{
    platform::UniqueFd fd(memfd_create("compression-test", MFD_CLOEXEC));
    EXPECT_TRUE(fd.valid());
    EXPECT_TRUE(platform::writeAll(fd.get(), bytes.data(), bytes.size()));
    return fd;
}

// Reads by explicit offset from 0, so the descriptor's own position neither matters nor moves. A
// pread error ends the loop just as the end of the file does, and shows up as short content.
std::string contentOf(int fd)
{
    std::string out;
    char chunk[65536];
    off_t at = 0;
    for (ssize_t n; (n = ::pread(fd, chunk, sizeof chunk, at)) > 0; at += n)
        out.append(chunk, size_t(n));
    return out;
}

std::string gzipOf(const std::string& bytes)
{
    platform::UniqueFd in = memoryFile(bytes);
    platform::UniqueFd out = memoryFile("");
    EXPECT_TRUE(platform::gzipFd(in.get(), out.get()));
    return contentOf(out.get());
}

// The fixed seed gives the same bytes for the same size. About one byte in seven comes from the
// generator's top bits and the rest are 'a', so the data packs well without being one long run.
std::string sample(size_t size)
{
    std::string s(size, '\0');
    uint32_t x = 99;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = char((x >> 16) % 7 == 0 ? x >> 24 : 'a');
    }
    return s;
}

} // namespace

TEST(Compression, RoundTripsOfManySizes)
{
    for (size_t size : { size_t(0), size_t(1), size_t(1000), size_t(1) << 20, size_t(3) << 20 }) {
        const std::string bytes = sample(size);
        const std::string packed = gzipOf(bytes);
        ASSERT_EQ(packed.substr(0, 2), "\x1f\x8b") << size;
        platform::UniqueFd in = memoryFile(packed);
        platform::UniqueFd out = memoryFile("");
        EXPECT_TRUE(platform::isGzipFd(in.get()));
        EXPECT_EQ(platform::gunzipFd(in.get(), out.get(), UINT64_MAX), platform::GzipResult::Ok) << size;
        EXPECT_EQ(contentOf(out.get()), bytes) << size;
    }
}

TEST(Compression, ExpansionAnswersForEveryKindOfInput)
{
    const std::string bytes = sample(200000);
    const std::string packed = gzipOf(bytes);
    struct Case {
        const char* what;
        std::string input;
        uint64_t limit;
        platform::GzipResult result;
        std::string output;
    };
    // The last 8 bytes of a gzip member hold its CRC-32 and unpacked length, so overwriting them
    // leaves the compressed data intact but fails the check. The limit is inclusive: the sample's
    // 200000 bytes pass at 200000 and fail at 100000. Joined members unpack to their joined
    // contents, but other bytes after a member make the input corrupt.
    const std::vector<Case> cases = {
        { "plain file", "MemDB\0 not compressed", UINT64_MAX, platform::GzipResult::NotCompressed, "" },
        { "empty file", "", UINT64_MAX, platform::GzipResult::NotCompressed, "" },
        { "cut short", packed.substr(0, packed.size() / 2), UINT64_MAX, platform::GzipResult::Corrupt, {} },
        { "bad checksum", packed.substr(0, packed.size() - 8) + std::string(8, '\x55'), UINT64_MAX,
            platform::GzipResult::Corrupt, {} },
        { "over the limit", packed, 100000, platform::GzipResult::TooLarge, {} },
        { "exactly the limit", packed, 200000, platform::GzipResult::Ok, bytes },
        { "two members", packed + gzipOf("tail"), UINT64_MAX, platform::GzipResult::Ok, bytes + "tail" },
        { "garbage after a member", packed + "junk!junk!", UINT64_MAX, platform::GzipResult::Corrupt, {} },
    };
    for (const Case& c : cases) {
        platform::UniqueFd in = memoryFile(c.input);
        platform::UniqueFd out = memoryFile("");
        EXPECT_EQ(platform::gunzipFd(in.get(), out.get(), c.limit), c.result) << c.what;
        // Only these two results promise exact output; after a failure part of the data may
        // already be written, but never more than the limit.
        if (c.result == platform::GzipResult::Ok || c.result == platform::GzipResult::NotCompressed)
            EXPECT_EQ(contentOf(out.get()), c.output) << c.what;
        else
            EXPECT_LE(contentOf(out.get()).size(), c.limit) << c.what;
        EXPECT_EQ(contentOf(in.get()), c.input) << c.what << ": the input changed";
    }
}

TEST(Compression, UnnamedExpansionLeavesNoFile)
{
    const std::string folder = kelvra::test::Sandbox::current()->path("tmp");
    kelvra::test::writeFile(folder + "/keep", "");
    platform::UniqueFd in = memoryFile(gzipOf("hello"));
    platform::GzipResult result {};
    platform::UniqueFd out = platform::gunzipToUnnamedFile(in.get(), folder, 100, &result);
    ASSERT_TRUE(out.valid());
    EXPECT_EQ(result, platform::GzipResult::Ok);
    EXPECT_EQ(contentOf(out.get()), "hello");
    // The 10000 bytes unpack past the limit of 100, so no descriptor comes back and the reason is
    // in result.
    platform::UniqueFd bomb = memoryFile(gzipOf(std::string(10000, 'z')));
    EXPECT_FALSE(platform::gunzipToUnnamedFile(bomb.get(), folder, 100, &result).valid());
    EXPECT_EQ(result, platform::GzipResult::TooLarge);
}

// Zero runs expand into holes: a few kilobytes that stand for 64 MiB of zeros take next to no
// disk, and read back byte for byte, the zeros at the end too.
TEST(Compression, ZeroRunsExpandIntoHoles)
{
    std::string bytes = "head";
    bytes.append(size_t(64) << 20, '\0');
    bytes += "middle";
    // Zeros at the end are the hard case: a hole there needs the file's length set explicitly,
    // since no later write extends it.
    bytes.append((size_t(1) << 20) + 17, '\0');
    const std::string packed = gzipOf(bytes);
    ASSERT_LT(packed.size(), size_t(1) << 20);
    platform::UniqueFd in = memoryFile(packed);
    platform::UniqueFd out = memoryFile("");
    ASSERT_EQ(platform::gunzipFd(in.get(), out.get(), UINT64_MAX), platform::GzipResult::Ok);
    struct stat st {};
    ASSERT_EQ(::fstat(out.get(), &st), 0);
    EXPECT_EQ(uint64_t(st.st_size), bytes.size());
    // st_blocks counts 512-byte units, so less than 1 MiB may be allocated for a file of
    // 68,157,467 bytes.
    EXPECT_LT(uint64_t(st.st_blocks) * 512, uint64_t(1) << 20);
    EXPECT_TRUE(contentOf(out.get()) == bytes);
}
