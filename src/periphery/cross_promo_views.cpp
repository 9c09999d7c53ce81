/*
 * Shows stored cross-promotion entries as pictures that open a link when pressed, either as a
 * strip of icons along a screen edge or one at a time in a popup. Each view reads its entries from
 * the persister, loads the pictures from disk and hands picture and link to its icons; a press
 * travels back through ICrossPromoView. InitView comes before Show, because it takes the persister
 * and builds the show tween. Delays, tweens and shakes advance only through UpdateView, so it has
 * to be called with the elapsed time. A non-null m_timer means that a delay is still running.
 */
#include "periphery/cross_promo_views.h"

#include <algorithm>

#include "core/engine.h"
#include "periphery/cross_promo_persister.h"
#include "platform/files.h"
#include "platform/links.h"
#include "platform/log.h"
#include "platform/png.h"
#include "platform/ui_components.h"

namespace CrossPromo {

using Platform::Vec2;

// Returns null for each failure, and callers answer that by leaving the icon hidden. When the
// bytes cannot be read at all, error is still empty and the log line ends after the path.
std::shared_ptr<const Platform::Sprite> LoadIconSprite(const IconData& icon) {
  const std::string path = ImagePath(icon);
  if (path.empty() || !Platform::Files::FileExists(path)) return nullptr;
  auto bytes = Platform::Files::ReadBytes(path);
  auto pixels = std::make_shared<Platform::PixelImage>();
  std::string error;
  if (!bytes || !Platform::DecodePng(*bytes, *pixels, &error)) {
    Platform::Log::Error("cross promo : unreadable image " + path + " " + error);
    return nullptr;
  }
  auto sprite = std::make_shared<Platform::Sprite>();
  sprite->name = ImageFileName(icon.img);
  // One pixel becomes one unit of sprite size. The size has to be read here, before pixels is
  // moved into the sprite below.
  sprite->size = {static_cast<float>(pixels->width), static_cast<float>(pixels->height)};
  sprite->source = "file:" + path;
  sprite->pixels = std::move(pixels);
  return sprite;
}

// --- icons -----------------------------------------------------------------------------------

void CrossPromoIcon::InitCrossPromoIcon(ICrossPromoView* controller, float scaleSize, bool) {
  m_url.clear();
  m_controller = controller;
  m_rect = &Rect();
  // The scale is kept as well as applied, because GetScaledWidth and GetScaledHeight multiply the
  // unscaled rect by it when the views lay icons out.
  m_scaleSize = scaleSize;
  m_rect->SetLocalScale({scaleSize, scaleSize, 1.f});
}

void CrossPromoIcon::SetSpriteAndUrl(std::shared_ptr<const Platform::Sprite> sprite,
                                     const std::string& url) {
  // The image receives a bare pointer while m_sprite holds the shared ownership, so the sprite
  // must stay in m_sprite for as long as the image shows it.
  if (m_image) m_image->SetSprite(sprite.get());
  m_sprite = std::move(sprite);  // after the image lets go of the old one
  m_url = url;
}

void CrossPromoIcon::Show() { GetNode()->SetActive(true); }
void CrossPromoIcon::Hide() { GetNode()->SetActive(false); }

void CrossPromoIcon::OnPress() {
  if (!m_url.empty()) {
    if (Platform::IsWebLink(m_url))
      Halvane::Core::HalvaneEngine::OpenURLiOS(m_url);
    else
      Platform::Log::Error("cross promo : link refused, not a web address");
  }
  // The view is told even when the link was empty or refused. This has to come last: the popup
  // reacts by loading its next entry into this same icon, which replaces m_url.
  if (m_controller) m_controller->OnIconPress();
}

float CrossPromoIcon::GetScaledWidth() const { return Rect().Width() * m_scaleSize; }
float CrossPromoIcon::GetScaledHeight() const { return Rect().Height() * m_scaleSize; }

void CrossPromoIcon::Actions(Platform::ActionList& list) {
  list.Add("OnPress", std::function<void()>([this] { OnPress(); }));
}

void CrossPromoIcon::Reflect(Platform::FieldVisitor& v) {
  v("m_image", m_image);
  v("m_placeHolder", m_placeHolder);
}

void BannerIcon::InitCrossPromoIcon(ICrossPromoView* controller, float scaleSize, bool hideAdText) {
  CrossPromoIcon::InitCrossPromoIcon(controller, scaleSize, hideAdText);
  if (m_placeHolder) m_moveTween.Add(m_placeHolder->GetNode(), true);
  m_rand = Halvane::MathExtensions::GetRandom();
  // Despite its name the flag does not hide the label: it changes the text to "New!" and sets its
  // box to 40 by 30. The box is resized even if the first child carries no text.
  if (hideAdText && m_adText) {
    if (m_adText->ChildCount() > 0)
      if (auto* label = m_adText->Child(0)->GetComponent<Platform::Text>()) label->SetText("New!");
    m_adText->Rect().SetRectSize({40.f, 30.f});
  }
}

void BannerIcon::StartDelayAnimation() {
  // An existing timer is left alone, so repeated calls neither restart the wait nor stack up
  // shakes.
  if (m_timer || !m_rand) return;
  m_timer = std::make_unique<Halvane::Chrono::Timer>(static_cast<float>(m_rand->Next(1, 7)));
}

// Picks one of two shakes with equal chance, then arms the next wait when the shake ends. The loop
// stops by itself once the view is hidden, and ShowNow starts it again.
void BannerIcon::StartAnimation() {
  const char* id = m_rand && m_rand->Next(0, 2) == 0 ? "tw_shake1" : "tw_shake2";
  m_moveTween.PlayExistingTween(id, [this] {
    if (m_controller && m_controller->IsVisible()) StartDelayAnimation();
  });
}

void BannerIcon::UpdateIcon(float dt) {
  m_moveTween.Update(dt);
  if (m_timer && !m_timer->UpdateTimer(dt)) {
    // Cleared before the shake starts, since StartDelayAnimation refuses to arm a new wait while a
    // timer exists.
    m_timer.reset();
    StartAnimation();
  }
}

void BannerIcon::Reflect(Platform::FieldVisitor& v) {
  // Without the base call the image and the shaking part would no longer be visited for banner
  // icons.
  CrossPromoIcon::Reflect(v);
  v("m_adText", m_adText);
}

// --- banner ----------------------------------------------------------------------------------

bool CrossPromoBanner::IsVisible() const { return GetNode()->ActiveSelf(); }

// The order matters: SetupPosition works out m_hidePos before Hide moves the strip there, and the
// icons get their scale before RefreshIcons spaces them by scaled size. Hide runs while there is
// no tween yet, which its null check allows.
void CrossPromoBanner::InitView(CrossPromoPersister* persister, bool hideAdText) {
  m_persister = persister;
  // A scale of zero would shrink the icons to nothing, so it counts as unset.
  if (m_scaleSize == 0.f) m_scaleSize = 1.f;
  m_layoutRect = &Rect();
  SetupPosition();
  for (BannerIcon* icon : m_icons)
    if (icon) icon->InitCrossPromoIcon(this, m_scaleSize, hideAdText);
  Hide();
  m_tweenShow = std::make_unique<Halvane::Tween::CTweenMove>(
      GetNode(), m_showPos, 0.3f, Halvane::Tween::Easing::OutQuad,
      Halvane::Tween::TargetType::LayoutRect);
  RefreshIcons();
}

void CrossPromoBanner::SetupPosition() {
  Platform::LayoutRect& r = *m_layoutRect;
  // The position the strip has on entry is taken as the shown one, so it must be read before the
  // strip is moved to m_hidePos at the end.
  m_showPos = r.AnchoredPosition();
  switch (m_position) {
    case Position::top:
      r.SetAnchors({0.f, 1.f}, {1.f, 1.f});
      r.SetPivot({0.5f, 1.f});
      r.SetSizeDelta({0.f, m_viewThick});
      // The hidden place is one strip thickness beyond the edge: a top strip shown at (0, 0) hides
      // at (0, 100), a bottom one at (0, -100).
      m_hidePos = m_showPos + Vec2(0.f, m_viewThick);
      break;
    case Position::bottom:
      r.SetAnchors({0.f, 0.f}, {1.f, 0.f});
      r.SetPivot({0.5f, 0.f});
      r.SetSizeDelta({0.f, m_viewThick});
      m_hidePos = m_showPos + Vec2(0.f, -m_viewThick);
      break;
    case Position::left:
      r.SetAnchors({0.f, 0.f}, {0.f, 1.f});
      r.SetPivot({0.f, 0.5f});
      r.SetSizeDelta({m_viewThick, 0.f});
      m_hidePos = m_showPos + Vec2(-m_viewThick, 0.f);
      break;
    case Position::right:
      r.SetAnchors({1.f, 0.f}, {1.f, 1.f});
      r.SetPivot({1.f, 0.5f});
      r.SetSizeDelta({m_viewThick, 0.f});
      m_hidePos = m_showPos + Vec2(m_viewThick, 0.f);
      break;
  }
  r.SetAnchoredPosition(m_hidePos);
}

void CrossPromoBanner::Show(float delay) {
  // A second call during a delay is ignored and the first delay stands.
  if (m_timer) return;
  if (delay == 0.f)
    ShowNow();
  else
    m_timer = std::make_unique<Halvane::Chrono::Timer>(delay);
}

void CrossPromoBanner::ShowNow() {
  GetNode()->SetActive(true);
  if (m_tweenShow) m_tweenShow->Play();
  for (BannerIcon* icon : m_icons)
    if (icon) icon->StartDelayAnimation();
}

void CrossPromoBanner::Hide() {
  // Dropping the timer also cancels a show that was still waiting. The strip goes back to
  // m_hidePos so that the next show slides in from there.
  m_timer.reset();
  GetNode()->SetActive(false);
  if (m_tweenShow) m_tweenShow->Stop();
  if (m_layoutRect) m_layoutRect->SetAnchoredPosition(m_hidePos);
}

void CrossPromoBanner::UpdateView(float dt) {
  if (m_timer && !m_timer->UpdateTimer(dt)) {
    m_timer.reset();
    ShowNow();
  }
  if (m_tweenShow) m_tweenShow->UpdateTween(dt);
  for (BannerIcon* icon : m_icons)
    if (icon) icon->UpdateIcon(dt);
}

void CrossPromoBanner::RefreshIcons() {
  // All icons are hidden first, so one whose entry has gone or whose picture fails to load does
  // not keep showing the old one.
  for (BannerIcon* icon : m_icons)
    if (icon) icon->Hide();
  if (!m_persister) return;
  const auto& entries = m_persister->StoredData().banners;
  // Entry i belongs to icon i; surplus entries are not shown and surplus icons stay hidden.
  for (std::size_t i = 0; i < entries.size() && i < m_icons.size(); ++i) {
    if (!m_icons[i]) continue;
    auto sprite = LoadIconSprite(entries[i]);
    if (!sprite) continue;
    m_icons[i]->SetSpriteAndUrl(std::move(sprite), entries[i].url);
    m_icons[i]->Show();
  }
  RepositionIcons();
}

void CrossPromoBanner::RepositionIcons() {
  if (!m_persister || m_icons.empty() || !m_icons[0]) return;
  // Counts entries, not loaded pictures, so an entry without a picture keeps its slot and leaves a
  // hole in the row.
  const std::size_t n = std::min(m_icons.size(), m_persister->StoredData().banners.size());
  if (n == 0) return;
  const bool horizontal = m_position == Position::top || m_position == Position::bottom;
  const float length = horizontal ? m_layoutRect->Width() : m_layoutRect->Height();
  const BannerIcon& first = *m_icons[0];
  const float s = horizontal ? first.GetScaledWidth() : first.GetScaledHeight();
  const float h = (horizontal ? first.GetScaledHeight() : first.GetScaledWidth()) / 2.f;
  const float count = static_cast<float>(n);
  // Equal gaps go before, between and after the icons, all sized like the first one. With length
  // 800 and three icons of 100 the gap is (800 - 300) / 4 = 125, and the centres land at -225, 0
  // and 225.
  const float gap = (length - s * count) / (count + 1.f);
  const float o = m_offset * m_scaleSize;
  // Puts the icons m_offset, scaled, away from the strip's outer edge. For a top strip 100 thick,
  // an icon 80 high and no offset this gives 50 - 40 - 0 = 10, so the icon's upper edge is at 50,
  // the strip's own edge.
  const float across = m_position == Position::bottom || m_position == Position::left
                           ? o + h - m_viewThick / 2.f
                           : m_viewThick / 2.f - h - o;
  for (std::size_t i = 0; i < n; ++i) {
    if (!m_icons[i]) continue;
    const float along = -length / 2.f + gap + s / 2.f + static_cast<float>(i) * (s + gap);
    m_icons[i]->Rect().SetAnchoredPosition(horizontal ? Vec2(along, across) : Vec2(across, along));
  }
}

void CrossPromoBanner::Reflect(Platform::FieldVisitor& v) {
  v("m_position", m_position);
  v("m_icons", m_icons);
  v("m_scaleSize", m_scaleSize);
  v("m_offset", m_offset);
}

// --- popup -----------------------------------------------------------------------------------

bool CrossPromoPopup::IsVisible() const { return GetNode()->ActiveSelf(); }

void CrossPromoPopup::InitView(CrossPromoPersister* persister, bool hideAdText) {
  m_persister = persister;
  if (m_scaleSize == 0.f) m_scaleSize = 1.f;
  m_groupAlpha = GetNode()->GetComponent<Platform::CanvasGroup>();
  // Hide and the fade both work on the group's alpha, so a group is added when the node has none.
  if (!m_groupAlpha) m_groupAlpha = GetNode()->AddComponent<Platform::CanvasGroup>();
  if (m_icon) {
    m_icon->InitCrossPromoIcon(this, m_scaleSize, hideAdText);
    if (m_closeButton) {
      m_closeButton->SetLocalScale({m_scaleSize, m_scaleSize, 1.f});
      // Places the button 5 scaled units inside the icon's top left corner, measured from the
      // centre. A 600 by 400 icon at scale 1 gives (-295, 195).
      m_closeButton->SetAnchoredPosition({5.f * m_scaleSize - m_icon->GetScaledWidth() / 2.f,
                                          m_icon->GetScaledHeight() / 2.f - 5.f * m_scaleSize});
    }
  }
  Hide();
  m_tweenShow = std::make_unique<Halvane::Tween::CTweenFade>(
      GetNode(), 1.f, 0.2f, Halvane::Tween::TargetType::GroupAlpha, false);
  m_indexPopup = 0;
  RefreshIcon();
}

void CrossPromoPopup::Show(float delay) {
  // Unlike the banner, a popup that is already visible ignores the call, so its fade does not
  // restart.
  if (m_timer || IsVisible()) return;
  if (delay == 0.f)
    ShowNow();
  else
    m_timer = std::make_unique<Halvane::Chrono::Timer>(delay);
}

void CrossPromoPopup::ShowNow() {
  GetNode()->SetActive(true);
  if (m_tweenShow) m_tweenShow->Play();
}

void CrossPromoPopup::Hide() {
  m_timer.reset();
  GetNode()->SetActive(false);
  if (m_tweenShow) m_tweenShow->Stop();
  if (m_groupAlpha) m_groupAlpha->SetAlpha(0.f);
}

void CrossPromoPopup::UpdateView(float dt) {
  if (m_timer && !m_timer->UpdateTimer(dt)) {
    m_timer.reset();
    ShowNow();
  }
  if (m_tweenShow) m_tweenShow->UpdateTween(dt);
}

void CrossPromoPopup::OnClose() {
  Hide();
  // Steps through the entries in a circle: with three popups the index goes 0, 1, 2, 0. The next
  // picture is loaded now, while the popup is hidden.
  ++m_indexPopup;
  if (m_persister && m_indexPopup >= m_persister->StoredData().popups.size()) m_indexPopup = 0;
  RefreshIcon();
}

void CrossPromoPopup::RefreshIcon() {
  if (!m_persister || !m_icon) return;
  const auto& entries = m_persister->StoredData().popups;
  if (entries.empty()) return;
  m_icon->Hide();
  // The stored list may be shorter than when the index was last set, so the index is checked again
  // before use.
  if (m_indexPopup >= entries.size()) m_indexPopup = 0;
  auto sprite = LoadIconSprite(entries[m_indexPopup]);
  if (!sprite) return;
  m_icon->SetSpriteAndUrl(std::move(sprite), entries[m_indexPopup].url);
  m_icon->Show();
}

void CrossPromoPopup::Actions(Platform::ActionList& list) {
  list.Add("OnClose", std::function<void()>([this] { OnClose(); }));
}

void CrossPromoPopup::Reflect(Platform::FieldVisitor& v) {
  v("m_icon", m_icon);
  v("m_closeButton", m_closeButton);
  v("m_scaleSize", m_scaleSize);
}

}  // namespace CrossPromo
