#pragma once
// The supermarket's global system: the pretend system of this game, carrying what the
// activities hand to one another across scene loads (the cart, the loaded aisles, the aisle
// and the map being shopped), the sound switch, the rate counter and the more-games links.
// The cart, the loaded aisles, the selected aisle and map are kept in "cartdata.txt" (see
// QGRCartData), so a trip goes on after the program is closed; the sound switch goes into the
// pretend save's volume.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/persister.h"
#include "game/aisle_data.h"
#include "platform/node_script.h"
#include "pretend/component.h"
#include "pretend/ptd_system.h"

namespace Halvane::Audio {
class BgmManager;
class SfxManager;
}  // namespace Halvane::Audio
namespace Halvane::Serialization {
class GamePersisters;
}
namespace Halvane::Pretend {
class PtdPersister;
}
namespace RateGameSystem {
class RateGameManager;
}
namespace CrossPromo {
class CrossPromoManager;
}

namespace Quillfern::Supermarket {

struct GrocerySaveData {
  GrocerySaveData() = default;
  GrocerySaveData(std::string id, std::string aisleId)
      : Id(std::move(id)), AisleId(std::move(aisleId)) {}
  void Reflect(Platform::FieldVisitor& v);

  std::string Id;
  std::string AisleId;
};

struct IncrementalMapData {
  IncrementalMapData() = default;
  explicit IncrementalMapData(std::string id) : Id(std::move(id)) {}
  void Reflect(Platform::FieldVisitor& v);

  std::string Id;                     // the map scene that made it
  std::vector<std::string> AisleIds;  // its aisle buttons, in button order
};

// The saved trip, in "cartdata.txt" of the data folder, a JSON object:
//   "m_groceries":     [{"Id": grocery id, "AisleId": aisle id}, ...] in the order carted
//   "m_aisles":        ids of the aisles loaded since the cart was last emptied, in order
//   "m_selectedAisle": the aisle last chosen or shopped
//   "m_hasMap", "m_map": whether a map is being shopped, and its {"Id", "AisleIds"}
//   "m_owner":         what filled the cart: a map's id, or a lone aisle's scene
// A missing file or member reads as an empty cart; unknown aisles and groceries are dropped.
struct QGRCartData {
  void Reflect(Platform::FieldVisitor& v);

  std::vector<GrocerySaveData> m_groceries;
  std::vector<std::string> m_aisles;
  std::string m_selectedAisle;
  bool m_hasMap = false;
  IncrementalMapData m_map;
  std::string m_owner;
};

class QGRCartPersister : public Platform::NodeScript,
                         public Halvane::Serialization::Persister<QGRCartData> {
 public:
  static constexpr const char* FileName = "cartdata.txt";
  QGRCartPersister() : Persister(FileName) {}
};

class QGRSystem : public Halvane::Pretend::PtdSystem {
 public:
  void StartSystem(Halvane::Core::HalvaneEngine* gameEngine) override;
  void OnChangeScene(int index) override;

  // The empty string until an aisle is chosen.
  const std::string& SelectedAisle() const { return m_selectedAisle; }
  void SetSelectedAisle(std::string aisle);

  // The aisle-data template "aisledata/<id>", remembered among the loaded aisles. Null (with
  // an error line) when there is no such aisle.
  QGRAisleData* GetAisleData(const std::string& id);
  void AddAisleData(QGRAisleData* newData);
  const std::vector<QGRAisleData*>& AisleDatas() const { return m_aisleDatas; }

  void AddCurrentGrocery(const std::string& aisle, const std::string& item);
  void ClearCurrentGroceries();
  // An activity that fills the cart for `owner` (a map's id, or a lone aisle's scene) starts:
  // what another activity left in the cart is dropped, so the checkout shows only what was
  // just shopped. The map being shopped stays selected.
  void BeginCartActivity(const std::string& owner);
  // The groceries carted from one aisle, in carting order.
  std::vector<GrocerySaveData> GetCartedFrom(const std::string& aisleId) const;
  // Writes the trip to its file (nothing without the cart persister).
  void SaveCart();
  std::vector<GroceryItemData> GetCurrentGroceries() const;
  std::vector<GroceryItemData> GetCurrentGroceries(const QGRAisleData& aisleData,
                                                   bool canRandom) const;
  int GetCurrentGroceriesTotal(const std::string& aisleID) const;
  int GetGroceriesCount(const std::vector<std::string>& aisleIds) const;
  int GetIncrementalGroceriesCount() const;

  std::optional<IncrementalMapData>& SelectedIncrementalMap() { return m_selectedIncrementalMap; }
  const std::optional<IncrementalMapData>& SelectedIncrementalMap() const {
    return m_selectedIncrementalMap;
  }
  bool HasEnteredMap = false;

  bool IsSoundOn() const;
  void SetIsSoundOn(bool on);
  const std::string& MoreGamesLink() const {
    return IsAmazon() ? m_moreGamesAmazon : m_moreGamesAndroid;
  }
  // One more good moment for the rate dialog, and every file saved.
  void AddRateCounter();

  void Reflect(Platform::FieldVisitor& v) override;

  std::string m_moreGamesAndroid;
  std::string m_moreGamesIOS;
  std::string m_moreGamesAmazon;

  Halvane::Audio::SfxManager* SfxManager() const { return m_sfxManager; }

 private:
  void RestoreCart(const QGRCartData& data);

  std::map<std::string, std::vector<GrocerySaveData>> m_currentGroceries;
  std::vector<QGRAisleData*> m_aisleDatas;
  void SetSoundVolume(float volume);

  Halvane::Audio::SfxManager* m_sfxManager = nullptr;
  Halvane::Audio::BgmManager* m_bgmManager = nullptr;
  Halvane::Serialization::GamePersisters* m_persisters = nullptr;
  Halvane::Pretend::PtdPersister* m_ptdPersister = nullptr;
  RateGameSystem::RateGameManager* m_rategameManager = nullptr;
  CrossPromo::CrossPromoManager* m_crossPromoManager = nullptr;
  QGRCartPersister* m_cartPersister = nullptr;
  std::string m_cartOwner;
  std::string m_selectedAisle;
  std::optional<IncrementalMapData> m_selectedIncrementalMap;
};

// The game system of the engine behind `sceneStarter`; null, with an error line naming
// `requester`, when there is none.
QGRSystem* FindGameSystem(Halvane::Core::ISceneStarter* sceneStarter,
                          const Platform::Node& requester);
// The sound-effect manager of the running engine's game system, for scripts that are no pretend
// behaviours; null without one.
Halvane::Audio::SfxManager* GameSfx();
// Leaves the scene of `from` for `sceneId` as the pretend navigation does: through the scene's
// game controller, which saves the scene first, or by a plain load in a scene without one.
void LeaveScene(const Platform::Node& from, const std::string& sceneId);
// One play of a sound effect after `delay` seconds; nothing without a manager.
void PlaySfxOnce(Halvane::Audio::SfxManager* sfx, const std::string& id, float delay = 0.f);

// Either of the two praises, at even odds.
void PlayRandomPraise(Halvane::Audio::SfxManager* sfx);
// The checkouts' aisle: the selected one, loaded and indexed. Null (with an error line naming
// `requester`) when none is selected or it has no data.
QGRAisleData* LoadSelectedAisle(QGRSystem* system, const Platform::Node& requester);

// Base of the two behaviours that act on the game system: finds it through the engine root.
class QGRSystemBehaviour : public Halvane::Pretend::PtdComponentActive {
 public:
  void InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                     Halvane::Pretend::IGameController* gameController) override;

 protected:
  QGRSystem* m_system = nullptr;
};

// Chooses the aisle the checkout scenes will use.
class QGRSelectCashier : public QGRSystemBehaviour {
 public:
  bool OnReceiveEvent(const Halvane::Pretend::BaseSenderEv& ev,
                      Halvane::Pretend::EventScope scope) override;
  void ListReceivers(Halvane::Pretend::Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  Halvane::Pretend::BaseReceiverEv m_aisleEv;
  std::string m_aisleId;
};

// Empties the cart, at start or on an event.
class QGRClearGroceries : public QGRSystemBehaviour {
 public:
  void InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                     Halvane::Pretend::IGameController* gameController) override;
  bool OnReceiveEvent(const Halvane::Pretend::BaseSenderEv& ev,
                      Halvane::Pretend::EventScope scope) override;
  void ListReceivers(Halvane::Pretend::Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  Halvane::Pretend::BaseReceiverEv m_shouldClearEv;
  bool m_cleanAtStart = false;
};

}  // namespace Quillfern::Supermarket
