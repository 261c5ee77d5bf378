// User streams in the interpreter: jobs written by hand that define streams (BeginStream,
// ReadStream, EndStream) and execute or remove them, compared pixel for pixel with pictures drawn
// by hand; then jobs that misuse streams, refused with the offending operator's offset.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pxl/tests/pxl_test_writer.h"
#include "testkit/pictures.h"

namespace {

using pxltest::Rendered;
using pxltest::RenderStream;
using pxltest::Writer;

// These 16 bytes come first in the data that Define writes, so the first command of a stream body
// sits at offset 0x10 of the stream. Expected messages below that quote 0x10 rest on this length
// and change with it.
const std::string kHeader = ") HP-PCL XL;2;1\n";

// Defines stream `name` whose data is the header line and `body`, in one ReadStream or in two.
void Define(Writer& w, const std::string& name, const std::string& body, bool split = false)
{
    const std::string data = kHeader + body;
    w.Bytes(name, "StreamName").Op("BeginStream");
    if (split) {
        // The cut after 5 bytes falls inside the 16-byte header: the first ReadStream carries ")
        // HP-" and the second the other 11 bytes plus the body. The parts must therefore be joined
        // before the header is checked; reading each one as a complete stream would fail.
        const std::string first = data.substr(0, 5);
        const std::string second = data.substr(5);
        // StreamDataLength has to equal the size of the data that directly follows its own
        // ReadStream, so each part states its own size and not the total.
        w.UInt32(static_cast<uint32_t>(first.size()), "StreamDataLength").Op("ReadStream").Data(first);
        w.UInt32(static_cast<uint32_t>(second.size()), "StreamDataLength").Op("ReadStream").Data(second);
    } else {
        w.UInt32(static_cast<uint32_t>(data.size()), "StreamDataLength").Op("ReadStream").Data(data);
    }
    w.Op("EndStream");
}

// The name is resolved when the job reaches this operator, not when the bytes are written, so a
// stream body may name a stream that is defined later in the job.
void Exec(Writer& w, const std::string& name) { w.Bytes(name, "StreamName").Op("ExecStream"); }

// A black 2 x 2 square at the origin.
std::string Square()
{
    Writer w;
    // Pen and brush are set here so that the picture doesn't depend on the caller's state. The
    // page origin is left alone, which lets the same bytes land at (0, 0) or, after an origin of
    // (6, 4), at columns 6-7 and rows 4-5.
    w.NoPen().Brush(0, 0, 0).Op("NewPath").Rect(0, 0, 2, 2).Op("PaintPath");
    return w.s;
}

// The session, then `before` outside any page, then a letter page with `page`, then the end.
std::string Job(const std::function<void(Writer&)>& before, const std::function<void(Writer&)>& page)
{
    Writer w;
    w.UXY(10, 10, "UnitsPerMeasure").UByte(0, "Measure").UByte(0, "ErrorReport").Op("BeginSession");
    w.UByte(0, "SourceType").UByte(1, "DataOrg").Op("OpenDataSource");
    // Definitions made here come after BeginSession and before BeginPage, which shows that a
    // stream defined outside a page can be executed on it.
    before(w);
    w.UByte(0, "Orientation").UByte(0, "MediaSize").Op("BeginPage");
    page(w);
    w.End();
    return w.s;
}

struct GoldenCase {
    const char* name;
    std::function<void(Writer&)> before;
    std::function<void(Writer&)> page;
    // One string per pixel row: '#' is black, 'r' is red and '.' is unpainted paper.
    std::vector<std::string> art;
};

TEST(PxlStreams, ExecutedStreamsDrawWhereTheyAreCalled)
{
    const std::vector<std::string> twoSquares = {
        "##..........", "##..........", "............", "............",
        "......##....", "......##....", "............", "............",
    };
    const std::vector<GoldenCase> cases = {
        {"one stream executed at two page origins", [](Writer& w) { Define(w, "S", Square()); },
         [](Writer& w) {
             Exec(w, "S");
             w.XY(6, 4, "PageOrigin").Op("SetPageOrigin");
             Exec(w, "S");
         },
         twoSquares},
        {"a stream read in two parts", [](Writer& w) { Define(w, "S", Square(), true); },
         [](Writer& w) {
             Exec(w, "S");
             w.XY(6, 4, "PageOrigin").Op("SetPageOrigin");
             Exec(w, "S");
         },
         twoSquares},
        {"a stream that executes another, with the graphics state kept around it",
         [](Writer& w) {
             Define(w, "INNER", Square());
             Writer outer;
             // PushGS and PopGS bracket the origin change. OUTER draws INNER at (6, 4), then the
             // origin returns to (0, 0), so the page's own call of INNER fills the top left
             // corner. If the state leaked out of OUTER, both squares would fall on the same spot
             // and the picture would show one.
             outer.Op("PushGS").XY(6, 4, "PageOrigin").Op("SetPageOrigin");
             outer.Bytes("INNER", "StreamName").Op("ExecStream").Op("PopGS");
             Define(w, "OUTER", outer.s);
         },
         [](Writer& w) {
             Exec(w, "OUTER");
             Exec(w, "INNER");
         },
         twoSquares},
        {"a stream defined inside the page, then removed and defined again with other data",
         [](Writer&) {},
         [](Writer& w) {
             Define(w, "P1", Square());
             Exec(w, "P1");
             // The removal has to come first, since defining a name that still exists is refused
             // as "already defined".
             w.Bytes("P1", "StreamName").Op("RemoveStream");
             Writer red;
             // Rect takes two corners, not a size: (6, 4) to (8, 6) paints 2 x 2 pixels. The
             // different colour and place prove that the second call runs the new data and not the
             // old.
             red.NoPen().Brush(255, 0, 0).Op("NewPath").Rect(6, 4, 8, 6).Op("PaintPath");
             Define(w, "P1", red.s);
             Exec(w, "P1");
         },
         {"##..........", "##..........", "............", "............", "......rr....", "......rr....",
          "............", "............"}},
    };
    for (const GoldenCase& c : cases) {
        const Rendered r = RenderStream(Job(c.before, c.page));
        // ASSERT rather than EXPECT here and for the page count, because r.pages[0] is read below.
        // A failure ends the whole test, so later cases don't run.
        ASSERT_TRUE(r.result.ok) << c.name << ": " << r.result.error;
        EXPECT_TRUE(r.result.skipped.empty()) << c.name;
        ASSERT_EQ(r.pages.size(), 1u) << c.name;
        EXPECT_TRUE(testkit::SamePicture(r.pages[0], testkit::FromArt(c.art))) << c.name;
    }
}

// Streams named N0 ... N<count - 1>, each executing the next; the last draws the square.
void Chain(Writer& w, int count)
{
    // The count must be at least 1. With 1 the loop doesn't run and N0 is the square itself; with
    // 16, N15 draws and N14 down to N0 each call the next, so executing N0 nests 16 streams.
    Define(w, "N" + std::to_string(count - 1), Square());
    for (int i = count - 2; i >= 0; --i) {
        Writer call;
        call.Bytes("N" + std::to_string(i + 1), "StreamName").Op("ExecStream");
        Define(w, "N" + std::to_string(i), call.s);
    }
}

TEST(PxlStreams, MisusedStreamsAreRefusedWithTheOperatorsOffset)
{
    // The error is a fragment looked for anywhere in the message, so a case can pin the whole
    // nested text or only the words that matter.
    struct Case {
        const char* name;
        std::function<void(Writer&)> before;
        std::function<void(Writer&)> page;
        const char* error;  // "" when the job renders
    };
    const std::vector<Case> cases = {
        {"an undefined stream executed", [](Writer&) {}, [](Writer& w) { Exec(w, "NOPE"); },
         "ExecStream: stream \"NOPE\" is not defined"},
        {"an undefined stream removed", [](Writer&) {},
         [](Writer& w) { w.Bytes("NOPE", "StreamName").Op("RemoveStream"); }, "is not defined"},
        {"a removed stream executed", [](Writer& w) { Define(w, "S", Square()); },
         [](Writer& w) {
             w.Bytes("S", "StreamName").Op("RemoveStream");
             Exec(w, "S");
         },
         "stream \"S\" is not defined"},
        {"ExecStream without a name", [](Writer&) {}, [](Writer& w) { w.Op("ExecStream"); }, "no StreamName"},
        {"ReadStream without BeginStream", [](Writer&) {},
         [](Writer& w) { w.UInt32(2, "StreamDataLength").Op("ReadStream").Data("ab"); }, "no stream is being defined"},
        {"EndStream without BeginStream", [](Writer&) {}, [](Writer& w) { w.Op("EndStream"); },
         "no stream is being defined"},
        {"a data length that does not match", [](Writer&) {},
         [](Writer& w) {
             w.Bytes("S", "StreamName").Op("BeginStream");
             // The stated 99 bytes disagree with the 16 bytes of the header that follow.
             w.UInt32(99, "StreamDataLength").Op("ReadStream").Data(kHeader);
         },
         "StreamDataLength does not match"},
        {"drawing inside a definition", [](Writer&) {},
         [](Writer& w) {
             w.Bytes("S", "StreamName").Op("BeginStream");
             w.Op("NewPath");
         },
         "only ReadStream and EndStream"},
        {"a definition never ended", [](Writer&) {}, [](Writer& w) { w.Bytes("S", "StreamName").Op("BeginStream"); },
         "only ReadStream and EndStream"},
        {"a stream defined twice", [](Writer& w) { Define(w, "S", Square()); },
         [](Writer& w) { Define(w, "S", Square()); }, "already defined"},
        {"a stream without its header line",
         [](Writer& w) {
             w.Bytes("S", "StreamName").Op("BeginStream");
             const std::string body = Square();
             // The definition itself is accepted; the fault shows only when the page executes the
             // stream, hence an offset inside the stream, 0x0, where the header should begin.
             w.UInt32(static_cast<uint32_t>(body.size()), "StreamDataLength").Op("ReadStream").Data(body);
             w.Op("EndStream");
         },
         [](Writer& w) { Exec(w, "S"); }, "stream \"S\": offset 0x0"},
        {"a stream that executes itself",
         [](Writer& w) {
             Writer self;
             self.Bytes("LOOP", "StreamName").Op("ExecStream");
             Define(w, "LOOP", self.s);
         },
         [](Writer& w) { Exec(w, "LOOP"); }, "executes itself"},
        {"two streams that execute each other",
         [](Writer& w) {
             Writer a, b;
             a.Bytes("B", "StreamName").Op("ExecStream");
             b.Bytes("A", "StreamName").Op("ExecStream");
             // A names B before B exists, which is allowed. The expected text shows how messages
             // nest: each level adds its stream and the offset there. 0x10 is where the StreamName
             // attribute of the ExecStream starts, right after the header, not the operator behind
             // it.
             Define(w, "A", a.s);
             Define(w, "B", b.s);
         },
         [](Writer& w) { Exec(w, "A"); }, "in stream \"A\": offset 0x10: ExecStream: in stream \"B\""},
        {"16 nested streams", [](Writer& w) { Chain(w, 16); }, [](Writer& w) { Exec(w, "N0"); }, ""},
        {"17 nested streams", [](Writer& w) { Chain(w, 17); }, [](Writer& w) { Exec(w, "N0"); },
         "nested deeper than 16"},
        {"a stream that opens a definition and ends",
         [](Writer& w) {
             Writer open;
             // BeginStream is refused as soon as it runs inside a stream, so the missing EndStream
             // is never what gets reported.
             open.Bytes("X", "StreamName").Op("BeginStream");
             Define(w, "OPEN", open.s);
         },
         [](Writer& w) { Exec(w, "OPEN"); }, "BeginStream: a stream is defined while a stream runs"},
        {"a failure inside a stream",
         [](Writer& w) {
             Writer bad;
             bad.Op("PopGS");
             Define(w, "BAD", bad.s);
         },
         [](Writer& w) { Exec(w, "BAD"); }, "ExecStream: in stream \"BAD\": offset 0x10: PopGS: PopGS without PushGS"},
    };
    for (const Case& c : cases) {
        const std::string job = Job(c.before, c.page);
        const Rendered r = RenderStream(job);
        if (c.error[0] == '\0') {
            EXPECT_TRUE(r.result.ok) << c.name << ": " << r.result.error;
            continue;
        }
        EXPECT_FALSE(r.result.ok) << c.name;
        EXPECT_NE(r.result.error.find(c.error), std::string::npos) << c.name << ": " << r.result.error;
        // rfind with position 0 matches only at the start, so this asks that the message begin
        // with an offset, even when the failure lies inside a stream and further offsets follow.
        EXPECT_EQ(r.result.error.rfind("offset 0x", 0), 0u) << c.name << ": " << r.result.error;
    }
}

TEST(PxlStreams, StreamsEndWithTheSession)
{
    Writer w;
    w.UXY(10, 10, "UnitsPerMeasure").UByte(0, "Measure").UByte(0, "ErrorReport").Op("BeginSession");
    // The first session defines S and closes without a page. The second repeats the setup but not
    // the definition, so its ExecStream can succeed only if S outlived EndSession.
    Define(w, "S", Square());
    w.Op("EndSession");
    w.UXY(10, 10, "UnitsPerMeasure").UByte(0, "Measure").UByte(0, "ErrorReport").Op("BeginSession");
    w.UByte(0, "SourceType").UByte(1, "DataOrg").Op("OpenDataSource");
    w.UByte(0, "Orientation").UByte(0, "MediaSize").Op("BeginPage");
    Exec(w, "S");
    w.End();
    const Rendered r = RenderStream(w.s);
    EXPECT_FALSE(r.result.ok);
    EXPECT_NE(r.result.error.find("is not defined"), std::string::npos) << r.result.error;
}

}  // namespace
