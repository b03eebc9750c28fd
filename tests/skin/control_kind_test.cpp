// Controls and notifications looked up as their class without RTTI (ControlAs, NotifyAs).
#include <gtest/gtest.h>

#include "skin/seek_ctrl.h"
#include "skin/skin_button.h"
#include "skin/skin_vscrollbar.h"
#include "skin/work_area.h"

namespace cz {
namespace {

TEST(ControlKinds, AControlIsItsClassItsBasesAndItsInterfacesOnly) {
  CSkinButton button;
  CSknFocusButton focusButton;
  CSkinVScrollBar bar;
  CSkinSeekCtrl seek;
  CSkinLPArea area;
  EXPECT_EQ(ControlAs<CSkinButton>(&button), &button);
  EXPECT_EQ(ControlAs<CSkinButton>(&focusButton), &focusButton) << "a subclass is its base";
  // A scroll bar is not a button, so the lookup gives nullptr.
  EXPECT_EQ(ControlAs<CSkinButton>(&bar), nullptr);
  EXPECT_EQ(ControlAs<CSkinButton>(&area), nullptr);
  // The interface lies inside the control, not at its address.
  EXPECT_EQ(ControlAs<IScrollBar>(&bar), static_cast<IScrollBar*>(&bar));
  // The seek control also implements IScrollBar, and the lookup returns the interface's address
  // inside it.
  EXPECT_EQ(ControlAs<IScrollBar>(&seek), static_cast<IScrollBar*>(&seek));
  EXPECT_EQ(ControlAs<IScrollBar>(&button), nullptr);
  EXPECT_EQ(ControlAs<CSkinLPArea>(&area), &area);
  // A null control gives nullptr.
  EXPECT_EQ(ControlAs<CSkinLPArea>(nullptr), nullptr);
}

TEST(ControlKinds, NotificationsAreToldApartByTheirKind) {
  // An unrelated notification that only overrides SenderClassName.
  class OtherNotify : public INotifyObj {
   public:
    std::u16string_view SenderClassName() const override { return u"Other"; }
  };
  CSkinSeekCtrl seek;
  const CSkinSeekCtrlEventNotify dragged(45, &seek, CSkinSeekCtrl::kDragStarted);
  // NotifyAs returns the same object when the kind matches and nullptr for any other kind.
  EXPECT_EQ(NotifyAs<CSkinSeekCtrlEventNotify>(dragged), &dragged);
  EXPECT_EQ(NotifyAs<CSkinSeekCtrlEventNotify>(OtherNotify()), nullptr);
}

}  // namespace
}  // namespace cz
