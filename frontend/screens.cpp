/*
 * Maps each Screen value to the function that shows it and returns the screen to show next; Play
 * alone passes an extra argument, KeepSaveForTerminationInPlay, to FullScreen.
 */
#include "frontend/frontend.h"

Screen RunScreen(Game& g, Screen s) {
  switch (s) {
    case Screen::Title:
      return TitleChoices(g);
    case Screen::Play:
      return FullScreen(g, KeepSaveForTerminationInPlay);
    case Screen::Options:
      return Options(g);
    case Screen::Setup:
      return Setup(g);
    case Screen::Dispatcher:
      return Dispatcher(g);
    case Screen::MailTrain:
      return MailTrain(g);
    case Screen::ScreenSet:
      return ScreenSet(g);
    case Screen::HelpTexter:
      return HelpTexter(g);
    case Screen::ControlsTexter:
      return ControlsTexter(g);
    case Screen::Purchase:
      return Purchase(g);
    case Screen::SaveWind:
      return SaveWind(g);
    case Screen::Terminate:
      TerminateRun(g);
  }
  // Terminate, if TerminateRun returns, and any value not listed lead back to the title.
  return Screen::Title;
}
