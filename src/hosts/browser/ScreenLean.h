// How far the phone leans sideways as the player holds it, in the screen's
// own terms (right side down positive, degrees), from what the page's
// deviceorientation event reports: beta (front to back) and gamma (left to
// right) about the device's own axes, and the screen's angle from the
// device's natural orientation (0, 90, 180, 270). Held in landscape the
// sideways lean is the device's front-to-back tilt.
//
// The one place the browser host turns the sensor into the lean: a shared
// rule of the front end for every phone host will take its place.
#pragma once

namespace busline::browser {

float screenLean(float beta, float gamma, float screenAngle);

}  // namespace busline::browser
