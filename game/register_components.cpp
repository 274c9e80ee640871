/*
 * Enters the game's component classes in the engine's registry, one Register call per class.
 * CreateGameEngine runs it once on each engine it builds, after construction and before handing
 * the engine out, so the types are known by the time a scene or template is read. No component is
 * created here; the calls only tell the registry which types exist.
 */
#include "game/register_components.h"

#include "audio/audio_manager.h"
#include "core/board_feedback.h"
#include "core/camera_framing.h"
#include "core/camera_manager.h"
#include "core/config_manager.h"
#include "core/game_manager.h"
#include "core/holder.h"
#include "core/input_manager.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/move_history.h"
#include "core/ring_symbol.h"
#include "core/ring_symbols.h"
#include "core/torus.h"
#include "progress/diamond_manager.h"
#include "sdk/facade/ads_manager.h"
#include "sdk/rateus/ios_rate_us_pop_up.h"
#include "sdk/rateus/store_kit_mgr.h"
#include "sdk/startup/brevano_behaviour.h"
#include "skins/skin_item.h"
#include "skins/skin_manager.h"
#include "skins/skin_model.h"
#include "skins/skin_page.h"
#include "skins/skin_page_indicator.h"
#include "skins/skin_panel.h"
#include "skins/skin_test.h"
#include "ui/debug_manager.h"
#include "ui/dotween_move_event.h"
#include "ui/guide_hand.h"
#include "ui/hint_manager.h"
#include "ui/level_transition.h"
#include "ui/panel_manager.h"
#include "ui/rise_text.h"
#include "ui/screen_scaler.h"
#include "ui/stuck_notice.h"
#include "ui/ui_manager.h"
#include "ui/undo_manager.h"

// To add a component, include its header above and add one line here; each class is listed once.
// The class is passed only as a template argument, so its full definition has to be visible, which
// is why every component has its own include. Forgetting the line still compiles, and the gap
// shows only when a scene or template asks for that component. The registry belongs to the caller
// and is filled in place.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    registry.Register<ConfigManager>();
    registry.Register<LevelManager>();
    registry.Register<RingSymbols>();
    registry.Register<RingSymbol>();
    registry.Register<GameManager>();
    registry.Register<DiamondManager>();
    registry.Register<UIManager>();
    registry.Register<UndoManager>();
    registry.Register<AudioManager>();
    registry.Register<Level>();
    registry.Register<BoardFeedback>();
    registry.Register<MoveHistory>();
    registry.Register<Holder>();
    registry.Register<Torus>();
    registry.Register<SkinModel>();
    registry.Register<SkinManager>();
    registry.Register<SkinPanel>();
    registry.Register<SkinItem>();
    registry.Register<SkinPage>();
    registry.Register<SkinPageIndicator>();
    registry.Register<SkinTest>();
    registry.Register<CameraManager>();
    registry.Register<CameraFraming>();
    registry.Register<InputManager>();
    registry.Register<PanelManager>();
    registry.Register<DebugManager>();
    registry.Register<AdsManager>();
    registry.Register<StoreKitMgr>();
    registry.Register<IOSRateUsPopUp>();
    registry.Register<BrevanoBehaviour>();
    registry.Register<RiseText>();
    registry.Register<ScreenScaler>();
    registry.Register<DOTweenMoveEvent>();
    registry.Register<GuideHand>();
    registry.Register<LevelTransition>();
    registry.Register<HintManager>();
    registry.Register<StuckNotice>();
}
