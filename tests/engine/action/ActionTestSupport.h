// Shared fixture for action tests: a node in the running scene, at a known state.
#pragma once

#include "engine/action/Action.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

namespace engine::testing {

class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node_ = Node::create();
        node_->setPosition(10.f, 20.f);
        scene()->addChild(node_);
    }
    Node* node() const { return node_; }
    bool idle() const { return node_->getNumberOfRunningActions() == 0; }

    Node* node_ = nullptr;
};

// Counts its own destruction, to see when the action manager lets a node go.
class ProbeNode : public Node {
public:
    static ProbeNode* create(int* deaths) {
        ProbeNode* n = createAutoreleased<ProbeNode>();
        n->deaths_ = deaths;
        return n;
    }
    ~ProbeNode() override {
        if (deaths_) ++*deaths_;
    }

private:
    int* deaths_ = nullptr;
};

}  // namespace engine::testing
