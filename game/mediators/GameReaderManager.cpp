/*
 * Loads a UI file as a node tree, fits its root to the window and looks up children by name. The
 * root is scaled first and aligned second, because alignment reads the new scale to work out how
 * much of the window the root covers. Those sums take the screen design to be 768 by 1024. A
 * failed load or lookup comes back as null, and the lookups accept null, so they can be chained.
 */
#include "game/mediators/GameReaderManager.h"

#include "engine/director/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/SceneReader.h"
#include "game/mediators/GameOther.h"

using namespace engine;

Node* GameReader::getNodeFile(const std::string& name) { return SceneReader::load(name); }

namespace {
void applyScale(Node* node, int scaleType) {
    switch (scaleType) {
        case 0:
            node->setScale(GameOther::getWindowSmallScale());
            break;
        case 1:
            node->setScale(GameOther::getWindowBigScale());
            break;
        case 2:
            node->setScale(GameOther::getWindwoWidthScale());
            break;
        case 3:
            node->setScale(GameOther::getWindwoHeightScale());
            break;
        case 4:
            node->setScaleX(GameOther::getWindwoWidthScale());
            node->setScaleY(GameOther::getWindwoHeightScale());
            break;
        default:
            break;
    }
}

void applyAlignment(Node* node, const std::string& align) {
    Size win = Director::getInstance().getWinSize();
    float sx = node->getScaleX();
    float sy = node->getScaleY();
    if (align == "center") {
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(win.width / 2, win.height / 2);
    } else if (align == "bottom") {
        node->setAnchorPoint({0.5f, 0.5f});
        // Half of the scaled 1024 height, so the root's lower edge meets the window's: at sy 0.5
        // the centre sits at 256.
        node->setPosition(win.width / 2, sy * 512.f);
    } else if (align == "bottom_left") {
        node->setPosition(0, 0);
    } else if (align == "bottom_right") {
        // In a window 1000 wide with sx 1, x is 232, which leaves exactly the scaled design width
        // up to the right edge.
        node->setPosition(win.width - sx * 768.f, 0);
    } else if (align == "right_center") {
        // The spare height is split evenly: a window 1200 high with sy 1 gives y 88. When the
        // scaled design is taller than the window, y is negative and both ends overhang equally.
        node->setPosition(win.width - sx * 768.f, (win.height - sy * 1024.f) / 2);
    } else if (align == "left_center") {
        node->setPosition(0, (win.height - sy * 1024.f) / 2);
    }
}
}  // namespace

Node* GameReaderManager::getNodeReaderFile(const std::string& file, const std::string& align,
                                           int scaleType) {
    Node* root = GameReader::getNodeFile(file);
    if (!root) return nullptr;
    applyScale(root, scaleType);
    applyAlignment(root, align);
    return root;
}

Node* GameReaderManager::getNodeFromParent(Node* node, const std::string& name) {
    if (!node) return nullptr;
    for (Node* child : node->getChildren())
        if (child->getName() == name) return child;
    return nullptr;
}

Sprite* GameReaderManager::getSpriteFromParent(Node* node, const std::string& name) {
    // Null both when no child has the name and when the first one that does is not a sprite.
    return dynamic_cast<Sprite*>(getNodeFromParent(node, name));
}
