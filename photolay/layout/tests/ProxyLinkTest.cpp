// The layout's link to Burnwell through the automation drivers: a start that fails is reported with
// its code, calls without the objects they need fail as automation failures, and with Burnwell
// registered the document connects, mirrors a folder and closes it again.
#include "LayoutDoubles.h"
#include "layout/BurnwellProxyLink.h"

#include <classlib/AfxOle.h>

#include <gtest/gtest.h>

TEST(ProxyLink, StartsBurnwellOrSaysWhyNot)
{
    ASSERT_TRUE(AfxOleInit());
    {
        CBurnwellProxyLink link;
        RecordingLayoutHost host;
        CPcdLayout doc(link, host);
        if (!IsBurnwellRegistered()) {
            EXPECT_FALSE(doc.Connect());
            EXPECT_EQ(host.messages, std::vector<UINT> {IDS_NO_BURNWELL});
            ASSERT_EQ(host.texts.size(), 1u);
            EXPECT_NE(host.texts[0].Find("(OLE error code 0x8"), -1) << static_cast<LPCSTR>(host.texts[0]);
            // Without the server's objects every call is an automation failure, never a crash.
            EXPECT_THROW(link.SetCurrentFolder("\\VELTRIX"), CBurnwellError);
            EXPECT_THROW(link.RemoveFile("\\VELTRIX", "A.PCD"), CBurnwellError);
            EXPECT_THROW(link.PlacePicture("x.bmp", "LumoOb0", 0, 0, 1, 1), CBurnwellError);
        } else {
            ASSERT_TRUE(doc.Connect());
            EXPECT_TRUE(host.messages.empty());
            EXPECT_TRUE(link.SetCurrentFolder("\\VELTRIX"));
            EXPECT_FALSE(link.RemoveFile("\\NO SUCH FOLDER", "A.PCD"));
            EXPECT_GT(doc.m_nDiscCapacity, 0u);
            doc.Shutdown();
            EXPECT_TRUE(host.messages.empty());
        }
    }
    AfxOleTerm();
}
