#pragma once

// The device's motion in a browser, as the accelerometer reading SDL gives on a phone: the
// page turns orientation or motion events into the acceleration the device would measure, in
// m/s² along its own axes, and calls ft_web_tilt(), which queues it as a sensor update for the
// next frame's input. SDL has no sensors in the browser, so the reading comes from no opened
// sensor and steers as an accelerometer's does.
extern "C" void ft_web_tilt(float x, float y, float z);

// In web/library.js: tells the page whether the game steers by tilt now, so it listens to the
// device's motion (asking the player first where the browser wants that) only while it does.
extern "C" void ft_web_tilt_wanted_js(int wanted);
