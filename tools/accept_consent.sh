# Sourced by the picture tools: a grown-up accepts the consent panel once in a fresh data
# folder, so that it covers none of the pictures taken with that folder afterwards.
#   accept_consent GAME DATA_DIR
accept_consent() {
  local script
  script="$(mktemp)"
  printf 'at 90 tap @Engine/PrivacyPolicy/Content/Panel/Accept\n' >"$script"
  "$1" --headless --frames 100 --data-dir "$2" --script "$script" >/dev/null ||
    { rm -f "$script"; return 1; }
  rm -f "$script"
}
