// SDL's input events in the front end's terms (frontend/InputEvents.h): the
// keys the game knows, the mouse as one pointer, each finger on a touch
// screen as a pointer of its own (SDL's copies of touches as mouse events
// are dropped, so a finger counts once) and game controllers, opened when
// plugged in and closed when pulled out.
#pragma once

#include <SDL.h>

#include <map>

#include "frontend/WindowInput.h"

namespace busline::sdl {

class SdlEvents {
  public:
    SdlEvents() = default;
    SdlEvents(const SdlEvents&) = delete;
    SdlEvents& operator=(const SdlEvents&) = delete;
    ~SdlEvents();

    // Hands `event` to `input` if it is the player's; a finger's place is
    // scaled to a drawable of `width` x `height` pixels.
    void translate(const SDL_Event& event, int width, int height, frontend::WindowInput& input);

  private:
    void key(const SDL_KeyboardEvent& e, frontend::WindowInput& input);
    void finger(const SDL_TouchFingerEvent& e, int width, int height, frontend::WindowInput& input);
    void pad(const SDL_Event& e, frontend::WindowInput& input);

    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_FingerID, int> fingers_;  // SDL's finger -> our pointer id
    int nextFinger_ = frontend::kMousePointer + 1;
};

}  // namespace busline::sdl
