// What the player has chosen, kept for the whole run: the girl's outfit, the outfit of
// the current mission and the made-up face. 0 means "none chosen" for every index.
#pragma once

#include "engine/base/Object.h"
#include "engine/render/RenderTexture.h"

class GameData {
public:
    static GameData* getInstance();

    // Outfit reset by the dress-up room's refresh: shoes and face stay.
    void initDressupData();
    // Outfit reset by the makeup room's refresh: dress and shoes stay, the face goes.
    void initMakeupData();

    virtual ~GameData() = default;

    // Virtual accessors in their fixed order; setters only store.
    virtual engine::RenderTexture* getMakeUpRender() const { return makeUpRender.get(); }
    virtual void setMakeUpRender(engine::RenderTexture* render) { makeUpRender = render; }
    virtual int getHairIndex() const { return hairIndex; }
    virtual void setHairIndex(int index) { hairIndex = index; }
    virtual int getNecklaceIndex() const { return necklaceIndex; }
    virtual void setNecklaceIndex(int index) { necklaceIndex = index; }
    virtual int getEarringIndex() const { return earringIndex; }
    virtual void setEarringIndex(int index) { earringIndex = index; }
    virtual int getDressIndex() const { return dressIndex; }
    virtual void setDressIndex(int index) { dressIndex = index; }
    virtual int getBagIndex() const { return bagIndex; }
    virtual void setBagIndex(int index) { bagIndex = index; }
    virtual int getXiegengIndex() const { return xiegengIndex; }
    virtual void setXiegengIndex(int index) { xiegengIndex = index; }
    virtual int getXiejianIndex() const { return xiejianIndex; }
    virtual void setXiejianIndex(int index) { xiejianIndex = index; }
    virtual int getMessionHairIndex() const { return messionHairIndex; }
    virtual void setMessionHairIndex(int index) { messionHairIndex = index; }
    virtual int getMessionNeckIndex() const { return messionNeckIndex; }
    virtual void setMessionNeckIndex(int index) { messionNeckIndex = index; }
    virtual int getMessionEarringIndex() const { return messionEarringIndex; }
    virtual void setMessionEarringIndex(int index) { messionEarringIndex = index; }
    virtual int getMessionDressIndex() const { return messionDressIndex; }
    virtual void setMessionDressIndex(int index) { messionDressIndex = index; }

    // Fresh values for a test or a new run of the app inside one process.
    static void resetForTesting();

protected:
    GameData() = default;

    // Holds one reference to the captured face.
    engine::RefPtr<engine::RenderTexture> makeUpRender;
    int hairIndex = 0;
    int necklaceIndex = 0;
    int earringIndex = 0;
    int dressIndex = 0;
    int bagIndex = 0;
    int xiegengIndex = 0;
    int xiejianIndex = 0;
    int messionHairIndex = 0;
    int messionNeckIndex = 0;
    int messionEarringIndex = 0;
    int messionDressIndex = 0;
};
