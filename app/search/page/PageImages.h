#pragma once

#include <QImage>
#include <QVariant>

class Workspace;

// The small images of the workspace page and the browsers: the start image and the details
// arrow a workspace row shows, and the image of a workspace that has no icon of its own.
// Drawn once per look and kept; each is 16 x 16 at twice the pixel density.
namespace PageImages {

// The look the images are drawn for: glyphs light on a dark appearance, dark on a light one.
enum class Appearance { light, dark };

// A workspace that starts: a play triangle in a ring.
QImage automaticActionImage(Appearance appearance);
// A workspace whose details open: an arrow to the right.
QImage arrowRightImage(Appearance appearance);
// The start image for true (a Boolean), the details arrow for anything else: false, none, or
// a value that is no Boolean.
QImage detailsAndStartImage(const QVariant &value, Appearance appearance);

// The built-in workspace icon, for a workspace without one of its own.
QImage defaultWorkspaceImage();
// The workspace's own icon when the icon store knows its name and the image reads; the
// default image otherwise.
QImage workspaceImage(const Workspace &workspace);

} // namespace PageImages
