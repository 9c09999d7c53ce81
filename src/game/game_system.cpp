/*
 * Keeps the shopping cart, the chosen aisle, the map being shopped and the sound setting while
 * scenes come and go. StartSystem fetches the managers and persisters and then rebuilds the cart
 * from its save. Adding to or clearing the cart saves at once; other changes wait for the next
 * SaveCart, at the latest on a scene change. m_aisleDatas lists the loaded aisles and
 * m_currentGroceries the carted items by aisle id, and the two are joined when groceries are asked
 * for. Scene scripts reach all this through FindGameSystem or GameSfx, both of which may give
 * null.
 */
#include "game/game_system.h"

#include <algorithm>

#include "audio/audio_system.h"
#include "audio/bgm_manager.h"
#include "audio/sfx_manager.h"
#include "core/engine.h"
#include "core/game_persisters.h"
#include "core/scene_starter.h"
#include "game/constants.h"
#include "periphery/cross_promo_manager.h"
#include "periphery/rate_game.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "pretend/game_controller.h"
#include "pretend/ptd_persister.h"
#include "util/math_extensions.h"

namespace Quillfern::Supermarket {

void GrocerySaveData::Reflect(Platform::FieldVisitor& v) {
  v("Id", Id);
  v("AisleId", AisleId);
}

void IncrementalMapData::Reflect(Platform::FieldVisitor& v) {
  v("Id", Id);
  v("AisleIds", AisleIds);
}

// m_hasMap stands in for the optional in QGRSystem: m_map means something only when it is true,
// and RestoreCart ignores it otherwise.
void QGRCartData::Reflect(Platform::FieldVisitor& v) {
  v("m_groceries", m_groceries);
  v("m_aisles", m_aisles);
  v("m_selectedAisle", m_selectedAisle);
  v("m_hasMap", m_hasMap);
  v("m_map", m_map);
  v("m_owner", m_owner);
}

void QGRSystem::Reflect(Platform::FieldVisitor& v) {
  PtdSystem::Reflect(v);
  v("m_moreGamesAndroid", m_moreGamesAndroid);
  v("m_moreGamesIOS", m_moreGamesIOS);
  v("m_moreGamesAmazon", m_moreGamesAmazon);
}

void QGRSystem::StartSystem(Halvane::Core::HalvaneEngine* gameEngine) {
  PtdSystem::StartSystem(gameEngine);
  if (gameEngine) {
    m_persisters = gameEngine->GetSystem<Halvane::Serialization::GamePersisters>();
    m_ptdPersister =
        m_persisters ? m_persisters->GetPersister<Halvane::Pretend::PtdPersister>() : nullptr;
    if (auto* audio = gameEngine->GetSystem<Halvane::Audio::AudioSystem>()) {
      m_sfxManager = audio->GetManager<Halvane::Audio::SfxManager>();
      m_bgmManager = audio->GetManager<Halvane::Audio::BgmManager>();
    }
    // The saved volume is applied before the background sound starts below, so a game that was
    // muted starts muted.
    if (m_sfxManager && m_ptdPersister) SetSoundVolume(m_ptdPersister->SoundVolume());
    m_rategameManager = gameEngine->GetSystem<RateGameSystem::RateGameManager>();
    m_crossPromoManager = gameEngine->GetSystem<CrossPromo::CrossPromoManager>();
    // The banner works as configured; the popup stays hidden in this game.
    if (m_crossPromoManager) m_crossPromoManager->SetAdsStatus(false);
    m_cartPersister = m_persisters ? m_persisters->GetPersister<QGRCartPersister>() : nullptr;
  }
  // RestoreCart loads the aisles again in their saved order, so the list must start empty.
  m_aisleDatas.clear();
  if (m_cartPersister) RestoreCart(m_cartPersister->Data());
  // Asks first, so a sound that is already running is not started a second time.
  if (m_sfxManager && !m_sfxManager->IsSoundPlaying(Constants::SfxBackground))
    m_sfxManager->PlaySound(Constants::SfxBackground, -1, 0.f, false, {});
}

// The data passed in is the persister's own record, and SaveCart empties that record before
// refilling it. Nothing called from here may therefore save, or the lists would vanish while they
// are being read.
void QGRSystem::RestoreCart(const QGRCartData& data) {
  m_currentGroceries.clear();
  for (const std::string& id : data.m_aisles) {
    // Aisles come before groceries: GetAisleData adds each one to m_aisleDatas, which the check
    // below searches. One that can't be loaded is logged there and left out.
    QGRAisleData* aisle = id.empty() ? nullptr : GetAisleData(id);
    if (aisle) aisle->InitData();
  }
  for (const GrocerySaveData& saved : data.m_groceries) {
    // A grocery is kept only if its aisle was loaded and still stocks that id. Others are logged
    // and dropped, and are gone from the save after the next SaveCart.
    const bool known = std::any_of(m_aisleDatas.begin(), m_aisleDatas.end(), [&](auto* aisle) {
      return aisle->Id == saved.AisleId && aisle->GetGroceryItem(saved.Id);
    });
    if (known)
      m_currentGroceries[saved.AisleId].push_back(saved);
    else
      Platform::Log::Error("saved cart: no grocery " + saved.Id + " in aisle " + saved.AisleId);
  }
  m_selectedAisle = data.m_selectedAisle;
  if (data.m_hasMap)
    m_selectedIncrementalMap = data.m_map;
  else
    m_selectedIncrementalMap.reset();
  m_cartOwner = data.m_owner;
}

// Writes the whole cart afresh each time. Without a persister it does nothing, and the cart lives
// only in memory.
void QGRSystem::SaveCart() {
  if (!m_cartPersister || !m_persisters) return;
  QGRCartData& data = m_cartPersister->Data();
  data = {};
  for (const QGRAisleData* aisle : m_aisleDatas) data.m_aisles.push_back(aisle->Id);
  // In carting order within each aisle; aisles in the order they were loaded, then the rest.
  std::vector<std::string> order = data.m_aisles;
  // Groceries can be carted under an aisle that was never loaded. With aisles a and b loaded and
  // items in c and b, the order becomes a, b, c; a has no items and is skipped below.
  for (const auto& [aisle, list] : m_currentGroceries)
    if (std::find(order.begin(), order.end(), aisle) == order.end()) order.push_back(aisle);
  for (const std::string& aisle : order) {
    const auto found = m_currentGroceries.find(aisle);
    if (found == m_currentGroceries.end()) continue;
    data.m_groceries.insert(data.m_groceries.end(), found->second.begin(), found->second.end());
  }
  data.m_selectedAisle = m_selectedAisle;
  data.m_hasMap = m_selectedIncrementalMap.has_value();
  if (m_selectedIncrementalMap) data.m_map = *m_selectedIncrementalMap;
  data.m_owner = m_cartOwner;
  m_cartPersister->Save(m_persisters->Serializer());
}

void QGRSystem::OnChangeScene(int index) {
  PtdSystem::OnChangeScene(index);
  // Saved before the rating checks, which may return early. This also catches changes that do not
  // save by themselves, such as SetSelectedAisle.
  SaveCart();
  if (!m_rategameManager || !m_rategameManager->m_checkCounterOnChangeScene) return;
  // A scene change either shows the rating prompt or adds to its counter, not both.
  if (m_rategameManager->IsExceedCounter())
    m_rategameManager->Show(false);
  else if (!m_rategameManager->IsStopShowRate())
    m_rategameManager->AddCount();
}

// More than a lookup: a found aisle is also registered in m_aisleDatas, so it is saved with the
// cart and loaded again at the next start. The result belongs to the template and must not be
// deleted. It is not initialised here; RestoreCart and LoadSelectedAisle call InitData themselves.
// Null, with a logged error, when the template or its script is missing.
QGRAisleData* QGRSystem::GetAisleData(const std::string& id) {
  Platform::World* world = GetWorld();
  const Platform::Resources* resources = world ? world->GetServices().resources : nullptr;
  std::string problem;
  const Platform::NodeTemplate* tpl =
      resources ? resources->GetTemplate("aisledata/" + id, &problem) : nullptr;
  // The template's own script, shared by every scene: no copy is made.
  QGRAisleData* data = tpl && tpl->Root() ? tpl->Root()->GetComponent<QGRAisleData>() : nullptr;
  if (!data) {
    Platform::Log::Error("no aisle data \"" + id + "\"" + (problem.empty() ? "" : ": " + problem));
    return nullptr;
  }
  AddAisleData(data);
  return data;
}

// Compared by Id and not by pointer, so asking for an aisle again neither doubles it nor changes
// its place. The place matters: without a map, the first aisle is the one shopped.
void QGRSystem::AddAisleData(QGRAisleData* newData) {
  if (!newData) return;
  const bool known = std::any_of(m_aisleDatas.begin(), m_aisleDatas.end(),
                                 [&](const QGRAisleData* d) { return d->Id == newData->Id; });
  if (!known) m_aisleDatas.push_back(newData);
}

// Does not save by itself; the choice is written with the next SaveCart.
void QGRSystem::SetSelectedAisle(std::string aisle) { m_selectedAisle = std::move(aisle); }

// The same item may be added again; each time makes its own entry and counts separately.
void QGRSystem::AddCurrentGrocery(const std::string& aisle, const std::string& item) {
  m_currentGroceries[aisle].emplace_back(item, aisle);
  SaveCart();
}

// Empties everything tied to the cart, the map and owner included, but leaves the selected aisle.
// The save comes last so that the emptied state is what gets written.
void QGRSystem::ClearCurrentGroceries() {
  m_currentGroceries.clear();
  m_selectedIncrementalMap.reset();
  m_aisleDatas.clear();
  m_cartOwner.clear();
  SaveCart();
}

// Gives the cart to an activity. Items gathered under one owner are thrown away when another
// begins; the same owner coming back keeps them.
void QGRSystem::BeginCartActivity(const std::string& owner) {
  // A cart nobody has claimed yet (filled before owners were kept) is taken as it is.
  if (!m_cartOwner.empty() && m_cartOwner != owner && !m_currentGroceries.empty()) {
    // Keep the map being shopped: only the abandoned cart goes.
    auto map = m_selectedIncrementalMap;
    // This resets the map as well, which is why it is copied out before and put back after.
    ClearCurrentGroceries();
    m_selectedIncrementalMap = std::move(map);
  }
  // Must follow the clearing, which empties the owner. Like the map put back above, it is written
  // with the next SaveCart.
  m_cartOwner = owner;
}

// Returns a copy, so callers may change it without touching the cart; empty when nothing was taken
// from that aisle.
std::vector<GrocerySaveData> QGRSystem::GetCartedFrom(const std::string& aisleId) const {
  const auto found = m_currentGroceries.find(aisleId);
  return found == m_currentGroceries.end() ? std::vector<GrocerySaveData>{} : found->second;
}

// Without a map, only the first loaded aisle counts, and it may be filled at random. With a map,
// the carted items of all loaded aisles are joined in loading order, and nothing is made up.
std::vector<GroceryItemData> QGRSystem::GetCurrentGroceries() const {
  if (!m_selectedIncrementalMap) {
    // Nothing loaded: an empty cart rather than a missing first aisle.
    if (m_aisleDatas.empty()) return {};
    return GetCurrentGroceries(*m_aisleDatas.front(), true);
  }
  std::vector<GroceryItemData> all;
  for (const QGRAisleData* aisle : m_aisleDatas) {
    auto part = GetCurrentGroceries(*aisle, false);
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

std::vector<GroceryItemData> QGRSystem::GetCurrentGroceries(const QGRAisleData& aisleData,
                                                            bool canRandom) const {
  const auto carted = m_currentGroceries.find(aisleData.Id);
  if (carted == m_currentGroceries.end()) {
    // Five random items stand in when the aisle has no entry in the cart. They are not stored, so
    // a later call asks for a new pick; a caller that needs the same items must keep the result.
    if (canRandom) return aisleData.GetRandomGroceryItems(5, "");
    return {};
  }
  std::vector<GroceryItemData> out;
  for (const GrocerySaveData& saved : carted->second) {
    // An id the aisle does not know is logged and skipped, so the result can be shorter than
    // GetCurrentGroceriesTotal says.
    if (const GroceryItemData* item = aisleData.GetGroceryItem(saved.Id))
      out.push_back(*item);
    else
      Platform::Log::Error("aisle " + aisleData.Id + " has no grocery " + saved.Id);
  }
  return out;
}

int QGRSystem::GetCurrentGroceriesTotal(const std::string& aisleID) const {
  const auto found = m_currentGroceries.find(aisleID);
  return found == m_currentGroceries.end() ? 0 : static_cast<int>(found->second.size());
}

// Sums the entries of the named aisles: 3 in one and 2 in another give 5. An aisle with nothing
// carted adds 0, and an id listed twice is counted twice.
int QGRSystem::GetGroceriesCount(const std::vector<std::string>& aisleIds) const {
  int count = 0;
  for (const auto& id : aisleIds) count += GetCurrentGroceriesTotal(id);
  return count;
}

// Counts only the aisles the map names, and gives 0 when no map is selected.
int QGRSystem::GetIncrementalGroceriesCount() const {
  return m_selectedIncrementalMap ? GetGroceriesCount(m_selectedIncrementalMap->AisleIds) : 0;
}

// The effects volume is the one source for this answer; without a sound manager the sound counts
// as off.
bool QGRSystem::IsSoundOn() const { return m_sfxManager && m_sfxManager->Volume() > 0.f; }

void QGRSystem::SetIsSoundOn(bool on) {
  // Heard at once, even when there is no persister to remember it.
  SetSoundVolume(on ? 1.f : 0.f);
  // Kept for the next start; the file's format is the pretend save's own.
  if (m_ptdPersister) {
    m_ptdPersister->SetSoundVolume(on ? 1.f : 0.f);
    if (m_persisters) m_ptdPersister->Save(m_persisters->Serializer());
  }
}

// The one switch silences the music too.
void QGRSystem::SetSoundVolume(float volume) {
  // Each manager is checked on its own, so one that is missing does not keep the other from
  // changing.
  if (m_sfxManager) m_sfxManager->SetVolume(volume);
  if (m_bgmManager) m_bgmManager->SetVolume(volume);
}

// Counts without looking at m_checkCounterOnChangeScene, then saves every persister and not just
// the cart's.
void QGRSystem::AddRateCounter() {
  if (m_rategameManager) m_rategameManager->AddCount();
  if (m_persisters) m_persisters->SaveAll();
}

// The requester is used only to name the node in the error log. Callers must expect null.
QGRSystem* FindGameSystem(Halvane::Core::ISceneStarter* sceneStarter,
                          const Platform::Node& requester) {
  Halvane::Core::HalvaneEngine* engine = sceneStarter ? sceneStarter->Engine() : nullptr;
  QGRSystem* system = engine ? engine->GetSystem<QGRSystem>() : nullptr;
  if (!system) Platform::Log::Error(requester.Path() + ": no game system");
  return system;
}

// Goes through the engine's instance, for scripts that are given no scene starter, such as
// QGRRefuse and QGRReact. Null without a log entry when there is no engine or system.
Halvane::Audio::SfxManager* GameSfx() {
  Halvane::Core::HalvaneEngine* engine = Halvane::Core::HalvaneEngine::Instance();
  const QGRSystem* system = engine ? engine->GetSystem<QGRSystem>() : nullptr;
  return system ? system->SfxManager() : nullptr;
}

void LeaveScene(const Platform::Node& from, const std::string& sceneId) {
  Platform::World* world = from.GetWorld();
  if (!world) return;
  // The scene's game controller gets the request when there is one; the world loads the scene
  // directly only without it.
  const auto controllers = world->FindAll<Halvane::Pretend::PtdGameController>(false);
  if (!controllers.empty())
    controllers.front()->ToScene(sceneId);
  else
    world->LoadScene(sceneId);
}

// A null manager is accepted and means silence, so callers pass on whatever GameSfx gave them.
void PlaySfxOnce(Halvane::Audio::SfxManager* sfx, const std::string& id, float delay) {
  if (sfx) sfx->PlaySound(id, 1, delay, false, {});
}

void PlayRandomPraise(Halvane::Audio::SfxManager* sfx) {
  const bool great = Halvane::MathExtensions::GetRandom().Next(0, 2) == 0;
  PlaySfxOnce(sfx, great ? Constants::SfxVoiceGreatJob : Constants::SfxVoiceSuperJob);
}

// Null when there is no system, no aisle chosen or no data for it, the last two with a logged
// error. On success the aisle is initialised and registered with the system.
QGRAisleData* LoadSelectedAisle(QGRSystem* system, const Platform::Node& requester) {
  if (!system) return nullptr;
  if (system->SelectedAisle().empty()) {
    Platform::Log::Error(requester.Path() + ": no aisle selected");
    return nullptr;
  }
  QGRAisleData* aisle = system->GetAisleData(system->SelectedAisle());
  if (aisle) aisle->InitData();
  return aisle;
}

// Finds the system once for the derived components. It can still be null afterwards, so they check
// m_system before each use.
void QGRSystemBehaviour::InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                                       Halvane::Pretend::IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  m_system = FindGameSystem(sceneStarter, *GetNode());
}

void QGRSelectCashier::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_aisleEv", m_aisleEv);
  v("m_aisleId", m_aisleId);
}

bool QGRSelectCashier::OnReceiveEvent(const Halvane::Pretend::BaseSenderEv& ev,
                                      Halvane::Pretend::EventScope scope) {
  // The base sees every event before IsActive is read, including those this component then
  // ignores.
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive() || !m_aisleEv.Matches(ev, scope, false)) return false;
  if (m_system) m_system->SetSelectedAisle(m_aisleId);
  // A matching event counts as received even when there is no system to take the aisle.
  return true;
}

// Has to stay in step with OnReceiveEvent: an event matched there belongs in this list too.
void QGRSelectCashier::ListReceivers(Halvane::Pretend::Listening& out) const {
  Halvane::Pretend::PtdComponentActive::ListReceivers(out);
  out.Add(m_aisleEv);
}

void QGRClearGroceries::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_shouldClearEv", m_shouldClearEv);
  v("m_cleanAtStart", m_cleanAtStart);
}

void QGRClearGroceries::InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                                      Halvane::Pretend::IGameController* gameController) {
  // Must come first, since m_system is set there and the clearing below needs it.
  QGRSystemBehaviour::InitComponent(sceneStarter, gameController);
  if (m_cleanAtStart && m_system) m_system->ClearCurrentGroceries();
}

bool QGRClearGroceries::OnReceiveEvent(const Halvane::Pretend::BaseSenderEv& ev,
                                       Halvane::Pretend::EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  // An inactive component leaves the cart alone even when the event matches.
  if (!IsActive() || !m_shouldClearEv.Matches(ev, scope, false)) return false;
  Platform::Log::Info("clear groceries");
  if (m_system) m_system->ClearCurrentGroceries();
  return true;
}

// Lists the clearing event besides the base's own; m_cleanAtStart needs none, as it acts during
// InitComponent.
void QGRClearGroceries::ListReceivers(Halvane::Pretend::Listening& out) const {
  Halvane::Pretend::PtdComponentActive::ListReceivers(out);
  out.Add(m_shouldClearEv);
}

}  // namespace Quillfern::Supermarket
