/*
 * A message box filled by chained setters. Show wipes the labels, callbacks and buttons before it
 * changes the node's activity, so content set earlier is lost; each Bind call then brings back one
 * button. The two registered actions lead a press to Answer, which runs the stored callback and
 * closes the box.
 */
#include "ui/alert.h"

#include <utility>

#include "platform/ui_components.h"

namespace Halvane::UI {

namespace {
// Null labels are skipped here, and null buttons below, so an alert works with those fields left
// unset.
void SetLabel(Platform::Text* label, const std::string& txt) {
  if (label) label->SetText(txt);
}
void SetShown(Platform::Node* node, bool shown) {
  if (node) node->SetActive(shown);
}
}  // namespace

UIAlert& UIAlert::Show(bool flag) {
  Clear();
  GetNode()->SetActive(flag);
  return *this;
}

void UIAlert::Clear() {
  SetLabel(m_title, "");
  SetLabel(m_desc, "");
  m_callbackYes = nullptr;
  m_callbackNo = nullptr;
  SetShown(m_buttonYes, false);
  SetShown(m_buttonNo, false);
}

UIAlert& UIAlert::SetTitle(const std::string& txt) {
  SetLabel(m_title, txt);
  return *this;
}

UIAlert& UIAlert::SetDescription(const std::string& txt) {
  SetLabel(m_desc, txt);
  return *this;
}

UIAlert& UIAlert::BindYes(Callback callback) {
  SetShown(m_buttonYes, true);
  m_callbackYes = std::move(callback);
  return *this;
}

UIAlert& UIAlert::BindNo(Callback callback) {
  SetShown(m_buttonNo, true);
  m_callbackNo = std::move(callback);
  return *this;
}

// Takes the member by reference, so the exchange empties the stored callback itself. An empty
// callback is skipped, yet the alert still closes.
void UIAlert::Answer(Callback& callback) {
  // Dropped before it runs, so a second press cannot run it again.
  Callback once = std::exchange(callback, nullptr);
  if (once) once();
  Show(false);
}

void UIAlert::OnYes() { Answer(m_callbackYes); }
void UIAlert::OnNo() { Answer(m_callbackNo); }

void UIAlert::Actions(Platform::ActionList& list) {
  list.Add("OnYes", std::function<void()>([this] { OnYes(); }));
  list.Add("OnNo", std::function<void()>([this] { OnNo(); }));
}

void UIAlert::Reflect(Platform::FieldVisitor& v) {
  v("m_title", m_title);
  v("m_desc", m_desc);
  v("m_buttonYes", m_buttonYes);
  v("m_buttonNo", m_buttonNo);
}

}  // namespace Halvane::UI
