#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <string>
#include <vector>

#include "data/GuardedFile.h"
#include "photos/PhotoCopies.h"
#include "support/LimitedChild.h"
#include "support/PictureBytes.h"
#include "support/TempProgramDir.h"

namespace {

// A file whose header is that of a JPEG picture: only pictures are copied.
std::string Jpeg(const std::string& tail)
{
    return JpegHeaderBytes() + tail;
}

class PhotoCopiesTest : public ::testing::Test {
protected:
    void SetUp() override { m_outside = MakeTempDir(); }
    void TearDown() override { RemoveTree(m_outside); }

    // A photo outside the program directory: relative is "folder/name.jpg".
    std::string Photo(const std::string& relative, const std::string& bytes)
    {
        const std::string path = m_outside + relative;
        const std::string folder = path.substr(0, path.rfind('/'));
        ::mkdir(folder.c_str(), 0755);
        WriteFileBytes(path, bytes);
        return path;
    }
    std::string Picture(const std::string& name) const
    {
        return m_dir.Path("Data/Picture/" + name);
    }

    CTempProgramDir m_dir;
    std::string m_outside;
};

TEST_F(PhotoCopiesTest, CopiesAPhotoUnderItsOwnNameAndReusesAnIdenticalCopy)
{
    const CPhotoCopies copies(m_dir.Folder());
    EXPECT_EQ(copies.GetPictureDir(), m_dir.Path("Data/Picture/"));
    const std::string source = Photo("trip/seabass.jpg", Jpeg("JPEG-A"));

    std::string target;
    bool newCopy = false;
    ASSERT_TRUE(copies.CopyIntoPictureDir(source, target, newCopy));
    EXPECT_EQ(target, Picture("seabass.jpg"));
    EXPECT_TRUE(newCopy);
    EXPECT_EQ(ReadFileBytes(target), Jpeg("JPEG-A"));

    // The same picture again (this trip saved twice, or picked for another trip) shares the copy.
    ASSERT_TRUE(copies.CopyIntoPictureDir(source, target, newCopy));
    EXPECT_EQ(target, Picture("seabass.jpg"));
    EXPECT_FALSE(newCopy);
    EXPECT_FALSE(m_dir.Exists("Data/Picture/seabass_2.jpg"));
}

TEST_F(PhotoCopiesTest, SameNamedPhotosFromTwoFoldersGetDistinctCopies)
{
    CTripRecord trip;
    trip.placePhotos = {Photo("day1/DSC0001.JPG", Jpeg("first picture"))};
    trip.fishPhotos = {Photo("day2/DSC0001.JPG", Jpeg("second picture")),
                       Photo("day3/DSC0001.JPG", Jpeg("third picture"))};

    const CPhotoCopies::CCopyReport report = CPhotoCopies(m_dir.Folder()).CopyTripPhotos(trip);

    EXPECT_TRUE(report.failed.empty());
    EXPECT_EQ(trip.placePhotos, std::vector<std::string>{Picture("DSC0001.JPG")});
    EXPECT_EQ(trip.fishPhotos,
              (std::vector<std::string>{Picture("DSC0001_2.JPG"), Picture("DSC0001_3.JPG")}));
    EXPECT_EQ(report.newCopies.size(), 3u);
    // Every trip path names its own picture: nothing was overwritten.
    EXPECT_EQ(ReadFileBytes(Picture("DSC0001.JPG")), Jpeg("first picture"));
    EXPECT_EQ(ReadFileBytes(Picture("DSC0001_2.JPG")), Jpeg("second picture"));
    EXPECT_EQ(ReadFileBytes(Picture("DSC0001_3.JPG")), Jpeg("third picture"));
}

TEST_F(PhotoCopiesTest, APhotoAlreadyInThePictureFolderKeepsItsPath)
{
    m_dir.WriteFile("Data/Picture/kept.jpg", "saved before");
    const CPhotoCopies copies(m_dir.Folder());
    for (const std::string& path :
         {Picture("kept.jpg"), m_dir.Path("Data/Picture/../Picture/kept.jpg")}) {
        std::string target;
        bool newCopy = true;
        ASSERT_TRUE(copies.CopyIntoPictureDir(path, target, newCopy)) << path;
        EXPECT_EQ(target, path);
        EXPECT_FALSE(newCopy);
    }
    EXPECT_FALSE(m_dir.Exists("Data/Picture/kept_2.jpg"));
    // Even a picture there whose file has gone keeps its path instead of failing.
    std::string target;
    bool newCopy = true;
    EXPECT_TRUE(copies.CopyIntoPictureDir(Picture("gone.jpg"), target, newCopy));
    EXPECT_EQ(target, Picture("gone.jpg"));
}

TEST_F(PhotoCopiesTest, CreatesAMissingPictureFolder)
{
    RemoveTree(m_dir.Path("Data/Picture/"));
    ASSERT_FALSE(m_dir.Exists("Data/Picture"));
    std::string target;
    bool newCopy = false;
    ASSERT_TRUE(CPhotoCopies(m_dir.Folder())
                    .CopyIntoPictureDir(Photo("a/x.jpg", Jpeg("x")), target, newCopy));
    EXPECT_EQ(target, Picture("x.jpg"));
    EXPECT_EQ(ReadFileBytes(target), Jpeg("x"));
}

TEST_F(PhotoCopiesTest, APhotoThatCannotBeCopiedKeepsItsOwnPathAndIsReported)
{
    CTripRecord trip;
    const std::string missing = m_outside + "nowhere/lost.jpg";
    const std::string good = Photo("b/good.jpg", Jpeg("good"));
    trip.fishPhotos = {missing, good};

    const CPhotoCopies::CCopyReport report = CPhotoCopies(m_dir.Folder()).CopyTripPhotos(trip);

    EXPECT_EQ(trip.fishPhotos, (std::vector<std::string>{missing, Picture("good.jpg")}));
    ASSERT_EQ(report.failed.size(), 1u);
    EXPECT_NE(report.failed[0].find(missing), std::string::npos);
    EXPECT_FALSE(m_dir.Exists("Data/Picture/lost.jpg"));

    // A picture folder that cannot be written: the copy fails, the original path stays.
    if (::geteuid() != 0) {
        ::chmod(m_dir.Path("Data/Picture").c_str(), 0555);
        CTripRecord other;
        other.placePhotos = {Photo("c/blocked.jpg", Jpeg("blocked"))};
        const CPhotoCopies::CCopyReport blocked =
            CPhotoCopies(m_dir.Folder()).CopyTripPhotos(other);
        ::chmod(m_dir.Path("Data/Picture").c_str(), 0755);
        EXPECT_EQ(other.placePhotos[0], m_outside + "c/blocked.jpg");
        EXPECT_EQ(blocked.failed.size(), 1u);
    }
}

// A file of size bytes that takes no disk space (reads as zeros).
void MakeSparseFile(const std::string& path, off_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    const std::string head = Jpeg("");
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    ::close(fd);
}

int CountFiles(const std::string& folder)
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// Endless or huge sources used to be read whole into memory (abort on /dev/zero, a hang on a
// pipe): each is now refused and reported, the trip keeps the path that was typed.
TEST_F(PhotoCopiesTest, EndlessOrHugePhotosAreReportedNotReadWhole)
{
    const std::string pipe = m_outside + "pipe.jpg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    MakeSparseFile(m_outside + "huge.jpg", off_t{3} << 30);
    const struct {
        std::string source;
        const char* reason;
    } cases[] = {
        {"/dev/zero", kNotRegularFileText},
        {pipe, kNotRegularFileText},
        {m_outside + "huge.jpg", "ファイルが大きすぎます (2 GiBを超えています)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const CChildOutcome outcome = RunLimited([&] {
            CTripRecord trip;
            trip.placePhotos = {c.source};
            const CPhotoCopies::CCopyReport report =
                CPhotoCopies(m_dir.Folder()).CopyTripPhotos(trip);
            return trip.placePhotos[0] + "|" + std::to_string(report.failed.size()) + "|" +
                   (report.failed.empty() ? "" : report.failed[0]);
        });
        ASSERT_TRUE(outcome.finished) << "hung or ran out of memory, signal " << outcome.signal;
        EXPECT_EQ(outcome.output.rfind(c.source + "|1|", 0), 0u) << outcome.output;
        EXPECT_NE(outcome.output.find(c.reason), std::string::npos) << outcome.output;
        EXPECT_EQ(CountFiles(m_dir.Path("Data/Picture")), 0);
    }
}

// A photo far larger than the memory the copy may take is copied whole, and found again by
// comparing it with the copy in pieces.  A name taken by a pipe or by a different picture of
// the same size is passed over.
TEST_F(PhotoCopiesTest, LargePhotosAreStreamedAndTakenNamesPassedOver)
{
    const off_t size = off_t{96} << 20;
    MakeSparseFile(m_outside + "big.jpg", size);
    ASSERT_EQ(::mkfifo(Picture("big.jpg").c_str(), 0600), 0);
    MakeSparseFile(Picture("big_2.jpg"), size);
    {
        const int fd = ::open(Picture("big_2.jpg").c_str(), O_WRONLY);
        ASSERT_EQ(::pwrite(fd, "x", 1, size - 1), 1);  // same size, last byte differs
        ::close(fd);
    }
    for (const bool expectNew : {true, false}) {
        const CChildOutcome outcome = RunLimited(
            [&] {
                std::string target;
                bool newCopy = false;
                std::string error;
                const bool ok =
                    CPhotoCopies(m_dir.Folder())
                        .CopyIntoPictureDir(m_outside + "big.jpg", target, newCopy, &error);
                return std::to_string(ok) + std::to_string(newCopy) + target + error;
            },
            20, size_t{32} << 20);
        ASSERT_TRUE(outcome.finished) << "hung or ran out of memory, signal " << outcome.signal;
        EXPECT_EQ(outcome.output, std::string(expectNew ? "11" : "10") + Picture("big_3.jpg"));
    }
    EXPECT_EQ(std::filesystem::file_size(Picture("big_3.jpg")), static_cast<uintmax_t>(size));
}

// Only a picture is copied: a private key, a process's environment under /proc (also through a
// link with a picture's name), a kernel setting under /sys and a text file named ".jpg" each keep
// their path, are reported and leave nothing in the picture folder.
TEST_F(PhotoCopiesTest, WhatIsNoPictureOrASystemFileIsNeverCopied)
{
    const std::string key = Photo("ssh/id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----\n");
    ::chmod(key.c_str(), 0600);
    const std::string link = m_outside + "environ.jpg";
    ASSERT_EQ(::symlink("/proc/self/environ", link.c_str()), 0);
    const struct {
        std::string source;
        const char* reason;
    } cases[] = {
        {key, kNotPictureText},
        {Photo("notes/list.jpg", "GIF is not what this is"), kNotPictureText},
        {Photo("empty/nothing.jpg", ""), kNotPictureText},
        // Only the first bytes of a picture: its header does not follow.
        {Photo("fake/shot.png", "\x89PNG\r\n\x1A\nthen only text, no header chunk at all"),
         kNotPictureText},
        {Photo("fake/shot.jpg", "\xFF\xD8\xFF\xE0then only text, no frame at all"),
         kNotPictureText},
        {"/proc/self/environ", kSystemFileText},
        {"/proc/self/status", kSystemFileText},
        {link, kSystemFileText},
        {"/sys/kernel/mm/transparent_hugepage/enabled", kSystemFileText},
    };
    for (const auto& c : cases) {
        if (::access(c.source.c_str(), R_OK) != 0) continue;  // not on every machine
        SCOPED_TRACE(c.source);
        CTripRecord trip;
        trip.placePhotos = {c.source};
        const CPhotoCopies::CCopyReport report = CPhotoCopies(m_dir.Folder()).CopyTripPhotos(trip);
        EXPECT_EQ(trip.placePhotos[0], c.source);
        ASSERT_EQ(report.failed.size(), 1u);
        EXPECT_NE(report.failed[0].find(c.reason), std::string::npos) << report.failed[0];
        EXPECT_TRUE(report.newCopies.empty());
        EXPECT_EQ(CountFiles(m_dir.Path("Data/Picture")), 0);
    }
}

// A copy never grants more than its source: a private photo gives a private copy.
TEST_F(PhotoCopiesTest, ACopyIsNeverMoreReadableThanItsSource)
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    for (const mode_t mode : {0600, 0640, 0644, 0400, 0666}) {
        SCOPED_TRACE(mode);
        const std::string name = "mode" + std::to_string(mode) + ".jpg";
        const std::string source = Photo("modes/" + name, Jpeg(name));
        ASSERT_EQ(::chmod(source.c_str(), mode), 0);
        std::string target;
        bool newCopy = false;
        ASSERT_TRUE(CPhotoCopies(m_dir.Folder()).CopyIntoPictureDir(source, target, newCopy));
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode & 0666 & ~mask);
        EXPECT_EQ(ReadFileBytes(target), Jpeg(name));
    }
}

TEST_F(PhotoCopiesTest, DeletesARemovedCopyOnlyWhenNoTripNamesIt)
{
    m_dir.WriteFile("Data/Picture/shared.jpg", "shared");
    m_dir.WriteFile("Data/Picture/own.jpg", "own");
    const std::string users = Photo("mine/own.jpg", Jpeg("the user's own file"));
    CTripRecord other;
    other.fishPhotos = {Picture("shared.jpg")};
    CTripRecord edited;  // the saved trip no longer names either

    const std::vector<std::string> deleted =
        CPhotoCopies(m_dir.Folder())
            .DeleteUnusedCopies(
                {Picture("shared.jpg"), Picture("own.jpg"), users, Picture("own.jpg")},
                {other, edited});

    EXPECT_EQ(deleted, std::vector<std::string>{Picture("own.jpg")});
    EXPECT_TRUE(m_dir.Exists("Data/Picture/shared.jpg"));  // another trip still shows it
    EXPECT_FALSE(m_dir.Exists("Data/Picture/own.jpg"));
    EXPECT_EQ(ReadFileBytes(users), Jpeg("the user's own file"));  // outside the folder: never ours
}

TEST_F(PhotoCopiesTest, ARemovedPhotoThatIsAddedAgainIsKept)
{
    m_dir.WriteFile("Data/Picture/back.jpg", "back");
    CTripRecord saved;
    saved.placePhotos = {m_dir.Path("Data/./Picture/back.jpg")};
    EXPECT_TRUE(
        CPhotoCopies(m_dir.Folder()).DeleteUnusedCopies({Picture("back.jpg")}, {saved}).empty());
    EXPECT_TRUE(m_dir.Exists("Data/Picture/back.jpg"));
}

TEST_F(PhotoCopiesTest, TellsPathsInsideThePictureFolderFromOthers)
{
    const CPhotoCopies copies(m_dir.Path("Data/Picture"));  // trailing "/" added
    EXPECT_TRUE(copies.IsInPictureDir(Picture("a.jpg")));
    EXPECT_TRUE(copies.IsInPictureDir(m_dir.Path("Data/x/../Picture/a.jpg")));
    EXPECT_FALSE(copies.IsInPictureDir(m_dir.Path("Data/a.jpg")));
    EXPECT_FALSE(copies.IsInPictureDir(Picture("sub/a.jpg")));
    EXPECT_FALSE(copies.IsInPictureDir(m_dir.Path("Data/Pictures/a.jpg")));
    EXPECT_FALSE(copies.IsInPictureDir(""));
}

}  // namespace
