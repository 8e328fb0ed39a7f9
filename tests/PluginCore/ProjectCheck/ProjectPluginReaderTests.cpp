/*
 * Tests the way from a dropped file or pasted text to a project: the extension is checked, the
 * file is read within a size limit, and its content goes to the reader for its format. Real files
 * are written to a temporary folder, with gzip and iconv making the compressed and UTF-16 ones, so
 * those tests need these tools on the system. Plug-in lists and pasted names are also tested
 * directly as text. Refusals are compared as ReadError values, while errors of the file system and
 * of the Pro Tools reader keep their own types.
 */
#include "PluginCore/ProTools/ProToolsSessionInventory.h"
#include "PluginCore/ProjectCheck/ProjectInput.h"
#include "PluginCore/ProjectCheck/ProjectPluginReader.h"
#include "ProjectCheckFixtures.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using PPI = ProjectPluginInventory;
using Error = ProjectPluginReader::ReadError;

namespace {

// Gives the error as a value so that tests can compare its kind and text. No value means that
// reading succeeded; exceptions of other types pass through and fail the test.
std::optional<Error> readError(const std::filesystem::path& file) {
    try {
        ProjectPluginReader::read(file);
    } catch (const Error& e) {
        return e;
    }
    return std::nullopt;
}

// A file counts as a plug-in list only if this is its very first line.
const std::string header = "# Vellumo Plugin-Liste v1";

} // namespace

// Acceptance looks at the path alone; none of these files exist. A trailing slash, as folders such
// as Logic projects can have, must not hide the extension. A name without a dot, an empty
// extension and the hidden file .als have no extension to go by.
TEST(ProjectPluginReader, AcceptsTheProjectAndListExtensionsInAnyCase) {
    for (const char* file :
         {"/s/Mix.ptx", "/s/Old.PTF", "/s/Live.als", "/s/Set.RPP", "/s/Take.song", "/s/A.cpr", "/s/B.npr",
          "/s/list.txt", "/s/x.pluginlist", "/s/Song.logicx", "/s/Old.logic", "/s/Beat.flp", "/s/P.bwproject",
          "/s/R.reason", "/s/R.rns", "/s/R.rsn", "/s/Song.logicx/"})
        EXPECT_TRUE(ProjectPluginReader::acceptsDrop(file)) << file;
    for (const char* file : {"/s/take.wav", "/s/notes.pdf", "/s/ptx", "/s/Mix.ptx.bak", "/s/Mix.", "/s/.als"})
        EXPECT_FALSE(ProjectPluginReader::acceptsDrop(file)) << file;
    EXPECT_TRUE(ProjectPluginReader::isProToolsSession("/s/A.PTX"));
    EXPECT_FALSE(ProjectPluginReader::isProToolsSession("/s/A.als"));
    EXPECT_TRUE(ProjectPluginReader::isLogicProject("/s/Song.logicx/"));
}

TEST(ProjectPluginReader, ErrorTexts) {
    // The text depends on the extension: none gives the general hint, while ptx, logicx and flp
    // each get advice that fits them.
    EXPECT_STREQ(Error::unsupported("").what(),
                 "Wähle ein Live-Set, REAPER-Projekt, Studio-Pro-Projekt, einen "
                 "Pro-Tools-Textexport oder eine Plugin-Liste.");
    EXPECT_NE(std::string(Error::unsupported("ptx").what()).find("Session Info as Text"), std::string::npos);
    EXPECT_NE(std::string(Error::unsupported("logicx").what()).find("Logic-Projekten"), std::string::npos);
    EXPECT_NE(std::string(Error::unsupported("flp").what()).find("für diese DAW"), std::string::npos);
    EXPECT_STREQ(Error::invalid("REAPER").what(),
                 "Die Plugin-Liste für REAPER konnte nicht eindeutig gelesen werden.");
    EXPECT_STREQ(Error::tooLarge().what(),
                 "Die Projektdatei oder ihr Plugin-Verzeichnis überschreitet das Leselimit von Vellumo.");
}

TEST(ProjectPluginReader, PluginLists) {
    // Windows line ends must not become part of the last field, or the names would end in a
    // carriage return.
    auto p = ProjectPluginReader::manifest(header + "\r\nVST3\tPro-Q 3\r\nAU\tReaEQ\r\n", "L");
    ASSERT_EQ(p.references.size(), 2u);
    EXPECT_EQ(p.references[0].name, "Pro-Q 3");
    EXPECT_EQ(p.references[0].format, PPI::Format::vst3);
    EXPECT_EQ(p.references[1].format, PPI::Format::au);
    EXPECT_EQ(p.unreadable, 0);
    EXPECT_EQ(p.source, "Importierte Plugin-Liste");

    // Only the line with D is valid. Unreadable are the lower-case format, the format with a
    // trailing space, the line with a third field and the AU line without a name, which makes
    // four. The blank line and the comment are skipped without being counted.
    p = ProjectPluginReader::manifest(
        header + "\nvst3\tA\nVST3 \tB\nVST3\tC\tnote\n   \n   # x\nVST3\tD\nAU\n", "L");
    EXPECT_EQ(p.references.size(), 1u);
    EXPECT_EQ(p.unreadable, 4);

    std::string many = header + "\n";
    for (int i = 0; i < 5003; ++i)
        many += "VST\tPlugin " + std::to_string(i) + "\n";
    // Of 5003 rows the first 5000 are kept, and the surplus of three counts as a single unreadable
    // entry. A header without any rows is an error, not an empty project.
    p = ProjectPluginReader::manifest(many, "L");
    EXPECT_EQ(p.references.size(), 5000u);
    EXPECT_EQ(p.unreadable, 1);
    EXPECT_THROW(ProjectPluginReader::manifest(header + "\n", "L"), Error);
}

TEST(ProjectPluginReader, PastedNames) {
    std::vector<std::string> lines(5002);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = "Name " + std::to_string(i);
    // Here each surplus name counts: 5002 names give 5000 references and 2 unreadable ones, unlike
    // the rows of a list file.
    auto p = ProjectPluginReader::pasted(lines, "T", "Eingefügte Plugin-Liste", PPI::Format::aax);
    EXPECT_EQ(p.references.size(), 5000u);
    EXPECT_EQ(p.unreadable, 2);
    // The limit is 220 characters, so the name of 221 is refused, as is the one with a control
    // character. That gives two unreadable names and leaves two references. An empty paste is no
    // error.
    p = ProjectPluginReader::pasted({std::string(221, 'a'), std::string(220, 'b'), " Comp ", "comp", "a\x01"},
                                    "T", "S", PPI::Format::vst);
    EXPECT_EQ(p.references.size(), 2u); // " Comp " and "comp" are one reference
    EXPECT_EQ(p.unreadable, 2);
    EXPECT_EQ(ProjectPluginReader::pasted({}, "T", "S", PPI::Format::vst).unreadable, 0);
}

TEST(ProjectPluginReader, BoundedFileInput) {
    TempDir folder;
    const auto file = folder.write("exact.bin", std::string(4'000'000, 'x'));
    EXPECT_EQ(ProjectInput::file(file, 4'000'000).size(), 4'000'000u);
    // One byte over the limit is enough to be refused, while a file of exactly the limit is read
    // in full.
    std::filesystem::resize_file(file, 4'000'001);
    EXPECT_THROW(ProjectInput::file(file, 4'000'000), Error);
    // A folder can carry a project extension too. It is reported as an invalid file, whereas a
    // missing file gives the file system's own exception.
    std::filesystem::create_directory(folder / "Song.rpp");
    EXPECT_EQ(readError(folder / "Song.rpp"), Error::invalid("diese Datei"));
    EXPECT_THROW(ProjectInput::file(folder / "missing", 10), std::filesystem::filesystem_error);
}

TEST(ProjectPluginReader, DispatchByExtension) {
    TempDir folder;
    // The upper-case extension still leads to the REAPER reader, and the title is the file name
    // without it.
    const auto rpp =
        folder.write("Mix.RPP", "<REAPER_PROJECT\n  <FXCHAIN\n    <JS utility/volume\n    >\n  >\n>\n");
    auto p = ProjectPluginReader::read(rpp);
    EXPECT_EQ(p.title, "Mix");
    EXPECT_EQ(p.source, "REAPER");
    EXPECT_EQ(p.references.size(), 1u);

    // A list of exactly the limit is read; one byte more is too large.
    std::string list = header + "\nVST3\tPro-Q 3\n";
    // Fills the list with line ends up to exactly the limit. Blank lines are skipped, so the one
    // reference stays the same and only the size is tested.
    list += std::string(ProjectPluginReader::listLimit - list.size(), '\n');
    EXPECT_EQ(ProjectPluginReader::read(folder.write("List.pluginlist", list)).references.size(), 1u);
    EXPECT_EQ(readError(folder.write("Large.txt", list + "\n")), Error::tooLarge());

    // A session text export in UTF-16 (made with iconv) goes to the Pro Tools reader.
    const std::string session =
        "SESSION NAME:\tSong\n\nPLUG-INS LISTING:\nMANUFACTURER\tPLUG-IN NAME\tVERSION\tFORMAT\t"
        "STEMS\tNUMBER OF INSTANCES\nFabFilter\tPro-Q 3\t3.0\tAAX Native\tStereo / Stereo\t2\n";
    // The export is fed to iconv on standard input. The reader must recognise the encoding before
    // it can tell a session export from a plug-in list, as both may be .txt files.
    const auto utf16 = tool("/usr/bin/iconv", {"-f", "UTF-8", "-t", "UTF-16"}, session);
    p = ProjectPluginReader::read(folder.write("Session Info.txt", utf16));
    EXPECT_EQ(p.source, "Pro Tools · Session Info");
    ASSERT_EQ(p.references.size(), 1u);
    EXPECT_EQ(p.references[0].format, PPI::Format::aax);
    EXPECT_EQ(p.references[0].occurrences, 2);
    // A blank line before the list header: no plug-in list, so the Pro Tools reader decides.
    EXPECT_THROW(ProjectPluginReader::read(folder.write("Blank.txt", "\n" + header + "\nVST\tA\n")),
                 ProToolsSessionInventory::ImportError);

    // These files exist, so the refusal comes from the extension and not from a failed read.
    // Session files and Beat.flp may be dropped, which lets the user see a fitting explanation;
    // docx is not accepted at all.
    EXPECT_EQ(readError(folder.write("Session.ptx", "x")), Error::unsupported("ptx"));
    EXPECT_EQ(readError(folder.write("Beat.flp", "x")), Error::unsupported("flp"));
    EXPECT_EQ(readError(folder.write("Notes.docx", "x")), Error::unsupported("docx"));
    EXPECT_FALSE(ProjectPluginReader::acceptsDrop(folder / "Notes.docx"));

    // The set has to be unpacked before its XML can be read. One PluginDevice gives one
    // occurrence.
    const auto als =
        folder.write("Live Set.als", gzipped("<Ableton><LiveSet><PluginDevice><PluginDesc><VstPluginInfo>"
                                             "<PlugName Value=\"Tape\"/></VstPluginInfo></PluginDesc>"
                                             "</PluginDevice></LiveSet></Ableton>"));
    p = ProjectPluginReader::read(als);
    EXPECT_EQ(p.title, "Live Set");
    EXPECT_EQ(p.source, "Ableton Live");
    ASSERT_EQ(p.references.size(), 1u);
    EXPECT_EQ(p.references[0].format, PPI::Format::vst);
    EXPECT_EQ(p.references[0].occurrences, 1);
    EXPECT_FALSE(p.coverage);
}
