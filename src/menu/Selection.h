// Selection state: which product, brand, sticker and vape the user chose in the menu. The smoking
// scene, the vape scene, the rolling workshop and the gadget collection read and rewrite it. It
// lives for the run of the app and is never persisted. Kept apart from the menu component so the
// scenes that read it do not depend on the menu (and the menu not on them).
//
// Scenarios and the trace still name these fields by the classes that have always owned them
// (`MainMenuManager.isCigrete`, `UiGameplay.smoketypeSelect`): the registry binds those names here.
#pragma once

namespace game {

struct Selection {
    static inline bool isCigrete = false;   // the smoking scene last showed a cigarette
    static inline bool isCigar = false;     // ... a cigar
    static inline bool isPipe = false;      // ... a pipe
    static inline bool isVape = false;      // the vape scene was the last product scene
    static inline bool isDoit = false;      // the smoking scene is reached from the rolling workshop
    static inline int cigarSel = 0;         // chosen cigarette brand
    static inline int stickerSel = 0;       // chosen cigar sticker
    static inline int vapessel = 0;         // chosen vape model
    static inline int pipeSel = 0;          // chosen pipe: 0 briar, 1 meerschaum, 2 corncob
    static inline int smoketypeSelect = 0;  // product of the smoking scene: 0 cigarette, 1 cigar, 2 pipe

    // The four product flags; isDoit untouched.
    static void clearProductFlags() {
        isCigrete = false;
        isCigar = false;
        isPipe = false;
        isVape = false;
    }
};

}  // namespace game
