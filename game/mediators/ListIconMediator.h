// One item of a scrolling item list: the item picture (child tag 111) with its background,
// frame and tick mark (child tag 222). The list forwards the per-cell touch reports of its
// table view to the icon of that cell through the hooks below; the base hooks do nothing.
//
// The icon's origin is its visual centre: its pictures are laid out around (0, 0) and the
// list puts the origin on the centre of the cell. The content size only sizes the cell.
#pragma once

#include <string>

#include "game/mediators/GameMediator.h"

class ListIconMediator : public GameMediator {
public:
    static constexpr int kPictureTag = 111;
    static constexpr int kTickTag = 222;

    static ListIconMediator* create() { return engine::createAutoreleased<ListIconMediator>(); }

    // The finger dragged the item out of the list: began, each move, lifted or cancelled.
    virtual void onBeginTouch(engine::Touch* touch);
    virtual void onMoveTouch(engine::Touch* touch);
    virtual void onEndTouch(engine::Touch* touch);
    // The finger came down on the icon's cell.
    virtual bool onIconTouchBegan(engine::Touch* touch);
    // The press on the icon's cell is over, however it ended (lifted, cancelled, turned
    // into a scroll or into a drag out of the list).
    virtual void onPressEnd();
    // A tap on the icon's cell; `recover` is the list's click flag.
    virtual void onClick(bool recover);
    virtual const std::string& getFileName();
    virtual void setFileName(const std::string& name);

    // Builds the icon from a template item sprite: a copy of it as the item picture, the
    // optional background and frame pictures (empty names: none), and the icon's size.
    void addFileName(engine::Sprite* sprite, const std::string& bgName,
                     const std::string& frameName, const engine::Size& spacing);
    // The picture `file` centred on the icon, with `overlay` (if any) centred on top of it.
    void addFadeFileNmae(const std::string& file, const std::string& overlay);
    void onClickVisi();
    void onClickAlpha();
    void onNoClick();
    void addClickIcon();
    void noClickIcon();

    // The item picture, or null while the icon has none.
    engine::Sprite* getPicture() const;

protected:
    std::string _fileName;
};
