#pragma once

#include <string_view>

#include "core/PrefsKeys.hpp"
#include "platform/GameScript.hpp"
#include "platform/PrefsStore.hpp"
#include "platform/ScriptType.hpp"

// The privacy-consent panel: shown at every visit until the player accepts, which is saved;
// Later only hides it for this visit.
class PrivacyPolicy : public GameScript {
 public:
  SceneObject policyPanel;
  static constexpr std::string_view isPolicy = PrefsKeys::POLICY;

  void OnBegin() override;

  // The saved consent: 0 until accepted, then 1.
  static int GetPolicyValue(const PrefsStore& store);
  static void SetPolicyValue(PrefsStore& store, int value);

  void Accept();
  void Later();
  void PrivacyPolicyRedirection();

  static void describe(TypeBuilder<PrivacyPolicy>& t);
};
