#pragma once
// A falling prize; its kind is the name of its material. It falls onto the
// board, slides toward the player from the first touch on, and when the bat
// touches it, it goes, shows its name as a caption and applies its effect.
// g_prizeCount counts the live prizes for the rules of play.
#include "world/objects/CGrObject.h"
#include "world/objects/GameEffectHooks.h"

#include <string>

class CBat;

class CPrize : public CGrObject {
public:
    CPrize();
    ~CPrize() override;

    void Update(DWORD ms, float dt) override;
    void Render(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;
    bool Save(qvx::BinaryWriter& file) override;
    bool Load(qvx::BinaryReader& file) override;
    void LoadExtra(const TiXmlElement* extra) override;

    // Collecting the prize: it goes, the caption, the effect on the bat that
    // caught it, the sound and the score. Once.
    void Collect(CBat& bat);

    // The halo effect family ("" for none) and the caption text.
    std::string oreol;
    std::u16string description;

    // Toward the player once on the board.
    static constexpr float kSlideSpeed = -10.0f;

private:
    bool m_collected = false;
};

// The caption of the last collected prize (g_diamondsCollected, the level's
// diamonds, lives with the level file that saves it).
extern CaptionId g_prizeCaption;

// The effect of a prize kind on the bat that caught it; an unknown kind has none.
void ApplyPrizeEffect(const std::string& kind, CBat& bat);
