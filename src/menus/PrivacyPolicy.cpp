/*
 * Ties the consent panel to one saved number: OnBegin reads it and Accept writes it, both through
 * the static accessors, so they share the key isPolicy.
 */
#include "menus/PrivacyPolicy.hpp"

#include "menus/MenuLinks.hpp"

void PrivacyPolicy::OnBegin() {
  // Only 0 shows the panel; any other saved value counts as accepted.
  policyPanel.setActive(GetPolicyValue(prefs()) == 0);
}

int PrivacyPolicy::GetPolicyValue(const PrefsStore& store) {
  return store.read(isPolicy);
}

void PrivacyPolicy::SetPolicyValue(PrefsStore& store, int value) {
  store.write(isPolicy, value);
}

void PrivacyPolicy::Accept() {
  policyPanel.setActive(false);
  SetPolicyValue(prefs(), 1);
}

void PrivacyPolicy::Later() {
  policyPanel.setActive(false);
}

// Reading the policy is not consent: the panel stays open and nothing is saved.
void PrivacyPolicy::PrivacyPolicyRedirection() {
  std::string problem = openMenuLink(MenuLink::PrivacyPage, settings(), app());
  if (!problem.empty()) log(problem);
}

void PrivacyPolicy::describe(TypeBuilder<PrivacyPolicy>& t) {
  t.field("policyPanel", &PrivacyPolicy::policyPanel, FieldRule::mustSet());
  t.op("Accept", &PrivacyPolicy::Accept)
      .op("Later", &PrivacyPolicy::Later)
      .op("PrivacyPolicyRedirection", &PrivacyPolicy::PrivacyPolicyRedirection);
}
