/*
 * Hangs a few nodes under the fixture's scene and checks the JSON that TreeDump makes of them.
 * Children nest under "children" in draw order. Callbacks registered with addExtra before the dump
 * can add keys of their own to the nodes they pick.
 */
#include <gtest/gtest.h>

#include "FakeGame.h"
#include "hosts/script/TreeDump.h"
#include "tests/engine/support/EngineTest.h"

namespace script {
namespace {

using TreeDumpTest = engine::testing::EngineTest;

TEST_F(TreeDumpTest, NodeFieldsAndChildrenInDrawOrder) {
    auto* host = engine::createAutoreleased<testing::FakeHost>();
    scene()->addChild(host);
    engine::Node* n = engine::Node::create();
    n->setName("n");
    n->setTag(4);
    n->setContentSize({10, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 50);
    n->setScale(2.f, 3.f);
    n->setOpacity(128);
    n->setColor({1, 2, 3});
    n->setUserString("u");
    n->setVisible(false);
    host->addChild(n, 5);
    engine::Node* back = engine::Node::create();
    back->setName("back");
    // Added last but with the lower z, so the order of adding and the draw order disagree and the
    // dump has to follow the latter.
    host->addChild(back, -1);

    nlohmann::ordered_json d = TreeDump().dump(*scene());
    EXPECT_EQ(d["type"], "Scene");
    // ordered_json keeps keys in the order they were written, so this pins "name" as the first
    // one.
    EXPECT_EQ(d.items().begin().key(), "name");
    const auto& h = d["children"][0];
    EXPECT_EQ(h["type"], "FakeHost");
    ASSERT_EQ(h["children"].size(), 2u);
    EXPECT_EQ(h["children"][0]["name"], "back");  // negative z first
    const auto& j = h["children"][1];
    EXPECT_EQ(j["tag"], 4);
    EXPECT_EQ(j["z"], 5);
    // An invisible node is still dumped with all its fields.
    EXPECT_EQ(j["visible"], false);
    EXPECT_EQ(j["opacity"], 128);
    EXPECT_EQ(j["color"], nlohmann::json({1, 2, 3}));
    EXPECT_EQ(j["position"], nlohmann::json({100.0, 50.0}));
    EXPECT_EQ(j["scale"], nlohmann::json({2.0, 3.0}));
    // The anchor is scaled with the size: x is 100 - 0.5 * 10 * 2 = 90, y is 50 - 0.5 * 20 * 3 =
    // 20, and the box measures 20 by 60.
    EXPECT_EQ(j["worldBox"], nlohmann::json({90.0, 20.0, 20.0, 60.0}));
    EXPECT_EQ(j["userString"], "u");
    EXPECT_EQ(j["actions"], 0);
    EXPECT_EQ(j["picture"], "");
}

TEST_F(TreeDumpTest, ExtrasAddTheirOwnFields) {
    TreeDump dump;
    dump.addExtra([](const engine::Node& node, nlohmann::ordered_json& out) {
        if (node.getName() == "skel") out["skin"] = "default";
    });
    engine::Node* n = engine::Node::create();
    n->setName("skel");
    scene()->addChild(n);
    nlohmann::ordered_json d = dump.dump(*scene());
    // The extra writes into the object of the node it was called for, so the scene above stays
    // without the key.
    EXPECT_FALSE(d.contains("skin"));
    EXPECT_EQ(d["children"][0]["skin"], "default");
}

}  // namespace
}  // namespace script
