#include "PluginCore/ProjectCheck/ProjectPluginReader.h"

#include <gtest/gtest.h>

using qel::ProjectPluginReader;

TEST(ProjectPluginReader, AcceptsTheProjectAndListExtensionsInAnyCase) {
    for (const char* file :
         {"/s/Mix.ptx", "/s/Old.PTF", "/s/Live.als", "/s/Set.RPP", "/s/Take.song", "/s/A.cpr", "/s/B.npr",
          "/s/list.txt", "/s/x.pluginlist", "/s/Song.logicx", "/s/Old.logic", "/s/Beat.flp", "/s/P.bwproject",
          "/s/R.reason", "/s/R.rsn", "/s/Song.logicx/"})
        EXPECT_TRUE(ProjectPluginReader::acceptsDrop(file)) << file;
    for (const char* file : {"/s/take.wav", "/s/notes.pdf", "/s/ptx", "/s/Mix.ptx.bak", "/s/Mix.", "/s/.als"})
        EXPECT_FALSE(ProjectPluginReader::acceptsDrop(file)) << file;
}
