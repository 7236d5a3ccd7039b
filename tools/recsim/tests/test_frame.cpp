// The simulator's frame: the line's cut and silence, and the command line's
// family table, with a model that only echoes.
#include <gtest/gtest.h>

#include "tools/recsim/Families.h"
#include "tools/recsim/RecSim.h"
#include "tools/recsim/tests/PtyLine.h"

namespace {

using recsim::test::Bytes;
using recsim::test::Line;

// Every byte opens a conversation and is answered with itself and two more.
class TripleEcho : public recsim::Model {
public:
    // Reads with a short wait and loops, so that a stop request is noticed even when no byte comes
    // in.
    void Serve(recsim::Line& line) override {
        while (!line.Stopping()) {
            std::uint8_t b = 0;
            if (!line.Read(b, 20))
                continue;
            // Restarts the count that cutAfterBytes is held against. Without it the first answer
            // would use up both bytes and the second would bring nothing.
            line.BeginSession();
            line.Write({b, static_cast<std::uint8_t>(b + 1), static_cast<std::uint8_t>(b + 2)});
        }
    }
};

TEST(RecSimFrame, TheCutCountsFromEachConversationAndSilenceOnlyLogs) {
    recsim::LineOptions opt;
    opt.cutAfterBytes = 2;
    opt.paceToBaud = false;
    recsim::Simulator sim(std::make_unique<TripleEcho>(), opt);
    ASSERT_TRUE(sim.Start()) << sim.Error();
    Line line(sim.SlavePath(), B4800);
    ASSERT_TRUE(line.ok());
    line.Send(0x10);
    // One byte more than the cut allows is asked for, so a third byte that slipped past the cut
    // would fail the comparison.
    EXPECT_EQ(line.Receive(3), (Bytes{0x10, 0x11}));
    line.Send(0x20);
    EXPECT_EQ(line.Receive(3), (Bytes{0x20, 0x21}));

    sim.SetSilent(true);
    line.Send(0x30);
    EXPECT_TRUE(line.Receive(1, 200).empty());
    const auto got = sim.ReceivedBytes();
    // Three bytes were sent, 0x10, 0x20 and 0x30. The last one must be logged although the silent
    // simulator gave no answer to it.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].byte, 0x30);
    EXPECT_EQ(got[2].baud, 4800);
}

TEST(RecSimFamilies, FamiliesAreFoundByNameAndTakeOnlyTheirOptions) {
    EXPECT_NE(recsim::FindFamily("R4"), nullptr);
    EXPECT_EQ(recsim::FindFamily("r5"), nullptr);
    for (const recsim::Family& f : recsim::Families()) {
        SCOPED_TRACE(f.name);
        recsim::Args args({"--unknown-option", "1"});
        recsim::LineOptions line;
        EXPECT_NE(f.make(args, line), nullptr);
        // The two words left are the unknown option and its value.
        EXPECT_EQ(args.Left().size(), 2u) << "a family must leave words it does not know";
    }
    // Number texts may be hexadecimal, so 0x10 reads as 16. The last option has no word behind it,
    // and asking for its value has to throw.
    recsim::Args args({"--echo-delay", "0x10", "--empty-user"});
    int v = 0;
    EXPECT_TRUE(args.IntValue("--echo-delay", v));
    EXPECT_EQ(v, 16);
    EXPECT_THROW(args.IntValue("--empty-user", v), std::runtime_error);
    EXPECT_THROW(recsim::Args::ToInt("12x"), std::runtime_error);
}

}  // namespace
