// Replaced by the controls.
