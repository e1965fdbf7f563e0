/*
 * Feeds single lines and small scripts to parseScript and checks what comes back: the kind and
 * fields of a command, or the text of an error. Good lines mostly go through one helper that
 * parses a one-line script and returns its command, while bad lines are parsed directly so that
 * the error list itself can be examined. Tables hold most of the cases, and a trace or message
 * with the line tells which input failed. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "hosts/script/Script.h"

namespace script {
namespace {

using K = Command::Kind;

// Uses EXPECT and not ASSERT because gtest's fatal checks return nothing and so do not compile in
// a function that returns a value. Execution therefore goes on after a failed parse, and the last
// line must cope with an empty list: the caller then gets a default Command.
Command parseOne(const std::string& line) {
    ParseResult r = parseScript(line, "t.txt");
    // The inner test keeps the failure message from indexing an empty list if ok() is false and no
    // error was recorded.
    EXPECT_TRUE(r.ok()) << line << ": " << (r.errors.empty() ? "" : r.errors[0]);
    EXPECT_EQ(r.script.commands.size(), 1u) << line;
    return r.script.commands.empty() ? Command{} : r.script.commands[0];
}

TEST(ScriptParse, EveryCommandParses) {
    struct Case {
        const char* line;
        K kind;
    };
    // Only the kind is compared here. Words such as "expect" and "dump" lead to several kinds,
    // chosen by the second word, so each second word needs its own row; a new command needs one
    // too.
    const Case cases[] = {
        {"seed 3", K::Seed},
        {"launch", K::Launch},
        {"wait 0.5", K::Wait},
        {"frames 10", K::Frames},
        {"draw 4", K::Draw},
        {"down 1 10 20", K::Down},
        {"move 1 @//a", K::Move},
        {"up 0 1 2", K::Up},
        {"cancel 0 1 2", K::Cancel},
        {"tap 1 2", K::Tap},
        {"hold @//a 1.5", K::Hold},
        {"drag 1 2 @//b+3,4 0.25", K::Drag},
        {"key back", K::Key},
        {"background", K::Background},
        {"foreground", K::Foreground},
        {"banner", K::Banner},
        {"shot a/b.png", K::Shot},
        {"dump tree t.json", K::DumpTree},
        {"dump state s.json", K::DumpState},
        {"mark here", K::Mark},
        {"expect state GameOther.messions[0] == 1", K::ExpectState},
        {"expect node @//a visible == true", K::ExpectNode},
        {"expect events log \"callback if\" >= 1", K::ExpectEvents},
        {"expect events host == 0", K::ExpectEvents},
        {"expect shot a.png goldens/a.png", K::ExpectShot},
        {"set GameData.hairIndex 3", K::Set},
        {"set GameOther.machedata[12] -4.5", K::Set},
        {"set StartScene.isSound info", K::Set},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parseOne(c.line).kind, c.kind);
    }
}

TEST(ScriptParse, ArgumentsLandWhereTheyBelong) {
    // A drag mixes both forms of point. The pair "1 2" becomes points[0], with xy set and no path,
    // and "@//b+3,4" becomes points[1], with a path whose offset is 3 in x. The number left over,
    // 0.25, is the duration.
    Command drag = parseOne("drag 1 2 @//b+3,4 0.25");
    // Fatal, because the lines below index both points.
    ASSERT_EQ(drag.points.size(), 2u);
    EXPECT_FALSE(drag.points[0].path);
    EXPECT_EQ(drag.points[0].xy.x, 1.f);
    ASSERT_TRUE(drag.points[1].path);
    EXPECT_EQ(drag.points[1].path->offset.x, 3.f);
    EXPECT_DOUBLE_EQ(drag.seconds, 0.25);

    // The quoted text counts as one word, so the subject keeps its space. The trailing comment is
    // dropped before the value is taken, which leaves "1", kept as text.
    Command events = parseOne("expect events log \"callback if\" >= 1  # a comment");
    EXPECT_EQ(events.name, "log");
    EXPECT_EQ(events.subject, "callback if");
    EXPECT_EQ(events.op, CompareOp::GreaterEqual);
    EXPECT_EQ(events.value, "1");

    // A tag step is not a comment, and a quoted value keeps its spaces.
    Command node = parseOne("expect node @//#12/%a.png name == \"two words\"");
    ASSERT_TRUE(node.path);
    // The slash between "#12" and "%a.png" separates two steps; the leading "//" adds none of its
    // own.
    EXPECT_EQ(node.path->steps.size(), 2u);
    EXPECT_EQ(node.value, "two words");
    EXPECT_TRUE(node.valueQuoted);

    // A minus sign in front of a number makes a negative coordinate, not an option or a path.
    Command raw = parseOne("down 3 -5 7.5");
    EXPECT_EQ(raw.finger, 3);
    EXPECT_EQ(raw.points[0].xy.x, -5.f);

    // A point that is not a number is a path, "@" or not; "#" and a number is a tag step.
    for (const char* line : {"tap %button1_2_start.png", "tap #1111//page", "tap skip+0,-5",
                             "hold #-3 1", "drag %a.png 1 2 0.5"}) {
        Command c = parseOne(line);
        // parseOne may hand back a default Command with no points, so this check has to come
        // before the index below and has to be fatal.
        ASSERT_FALSE(c.points.empty()) << line;
        EXPECT_TRUE(c.points[0].path) << line;
    }
    // The first "#" is followed by a space and starts a comment, so the "#1" behind it is never
    // read as a tag step. The count stays at the one point made from "1 2".
    EXPECT_EQ(parseOne("tap 1 2 # #1 inside a comment").points.size(), 1u);
}

TEST(ScriptParse, AShotExpectationTakesItsLimitsOrTheDefaults) {
    struct Case {
        const char* line;
        int tolerance;
        double share;
    };
    // Both limits are optional, and the percent sign tells them apart: "16" is a tolerance, "2%"
    // is a share and leaves the tolerance at its default. Shares are stored as fractions, so
    // "0.5%" becomes 0.005.
    const Case cases[] = {
        {"expect shot s/a.png goldens/a.png", kDefaultShotTolerance, kDefaultShotShare},
        {"expect shot a.png g.png 16", 16, kDefaultShotShare},
        {"expect shot a.png g.png 0 0.5%", 0, 0.005},
        {"expect shot a.png g.png 2%", kDefaultShotTolerance, 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Command shot = parseOne(c.line);
        EXPECT_EQ(shot.tolerance, c.tolerance);
        EXPECT_DOUBLE_EQ(shot.share, c.share);
    }
    Command shot = parseOne("expect shot s/a.png goldens/a.png");
    EXPECT_EQ(shot.file, "s/a.png");
    EXPECT_EQ(shot.golden, "goldens/a.png");
}

TEST(ScriptParse, CommentsAndBlankLinesAreSkipped) {
    ParseResult r = parseScript("# header\n\n   \nlaunch # go\n\t# indented\nframes 2\n", "t.txt");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.script.commands.size(), 2u);
    EXPECT_EQ(r.script.commands[1].line, 6);
}

TEST(ScriptParse, MalformedLinesReportFileAndLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each message is a fragment that must occur somewhere in the error, so wording around it may
    // change freely. Quoting matters for the first word: "launch" in quotes is not taken as the
    // command. The row "seed x" also stands after a launch, yet the fault reported is the bad
    // number, not the order.
    const Case cases[] = {
        {"jump 1", "unknown command \"jump\""},
        {"wait", "missing seconds"},
        {"wait -1", "bad seconds"},
        {"wait soon", "bad seconds"},
        {"frames 1.5", "bad frame count"},
        {"draw -1", "bad frame interval"},
        {"draw 3601", "a draw interval of more than"},
        {"frames 9999999999", "more frames than a day has"},
        {"hold 1 2 100000", "more than a day"},
        {"tap 10", "missing Y"},
        {"tap x 10", "unexpected \"10\""},
        {"tap 1 2 3", "unexpected \"3\""},
        {"down 1", "missing X Y or node path"},
        {"hold @//a", "missing seconds"},
        {"tap @a", "expected / or //"},
        {"tap @//#x", "bad tag"},
        {"tap @//", "empty step"},
        {"tap @//%", "empty picture name"},
        {"key home", "unknown key"},
        {"dump scene x.json", "dump wants tree or state"},
        {"shot ../x.png", "must be relative"},
        {"shot /tmp/x.png", "must be relative"},
        {"shot events.jsonl", "the driver's event log"},
        {"dump state Album", "the host's photo folder"},
        {"shot Pictures/x.png", "the host's photo folder"},
        {"expect node @//a size == 1", "unknown node property"},
        {"expect node @//a x = 1", "bad operator"},
        {"expect events touch == 1", "unknown event kind"},
        {"expect events log == many", "bad event count"},
        {"expect state k ==", "missing value"},
        {"expect nodes @//a x == 1", "expect wants state, node, events or shot"},
        {"expect shot a.png", "missing golden picture"},
        {"expect shot ../a.png g.png", "must be relative"},
        {"expect shot a.png ../goldens/a.png", "stay inside the script's folder"},
        {"expect shot a.png /g/a.png", "stay inside the script's folder"},
        {"expect shot a.png g.jpg", "must be a .png picture"},
        {"expect shot a.png g.png 256", "bad tolerance"},
        {"expect shot a.png g.png 8 101%", "bad share"},
        {"expect shot a.png g.png x%", "bad share"},
        {"expect shot a.png g.png 1% 8", "unexpected \"8\" after the golden"},
        {"expect shot a.png g.png 8 9", "unexpected \"9\" after the golden"},
        {"mark \"open", "unterminated quoted string"},
        {"set k", "missing value"},
        {"set GameOther.machedata[99999999999999999999] 1", "out of range"},
        {"set GameOther.machedata[-1] 1", "bad index"},
        {"set GameOther.machedata[2 1", "bad index"},
        {"set director.timeScale 3e38", "out of range"},
        {"set director.timeScale inf", "not a finite number"},
        {"set director.timeScale -NaN", "not a finite number"},
        {"set director.timeScale 1e999", "not a finite number"},
        {"set 9lives 1", "bad state key"},
        {"\"launch\"", "unknown command"},
        {"\"\"", "unknown command \"\""},
        {"@//a", "unknown command \"@//a\""},
        {"down 1001 1 1", "out of range"},
        {"seed x", "bad seed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The valid launch in front puts the bad line second, which proves that the reported
        // number is the line's own and not a constant 1.
        ParseResult r = parseScript(std::string("launch\n") + c.line + "\n", "dir/s.txt");
        // Exactly one error per bad line: a fault must not set off further ones. Being fatal, this
        // check ends the whole test at the first row with another count, so later rows are then
        // not tried.
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_TRUE(r.errors[0].starts_with("dir/s.txt:2: ")) << r.errors[0];
        EXPECT_NE(r.errors[0].find(c.message), std::string::npos) << r.errors[0];
    }
}

TEST(ScriptParse, EveryErrorIsReportedInLineOrder) {
    ParseResult r = parseScript("launch\nbogus\nseed 1\nlaunch\nwait x\n", "s.txt");
    ASSERT_EQ(r.errors.size(), 4u);
    EXPECT_NE(r.errors[0].find("s.txt:2:"), std::string::npos);
    EXPECT_NE(r.errors[1].find("s.txt:3: seed must come before launch"), std::string::npos);
    EXPECT_NE(r.errors[2].find("s.txt:4: launch is given twice"), std::string::npos);
    EXPECT_NE(r.errors[3].find("s.txt:5:"), std::string::npos);
}

}  // namespace
}  // namespace script
