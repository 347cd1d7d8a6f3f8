"""Where the buttons that the script tests press stand: the centres of their design rectangles
(left, top, width and height in twips, as the screens place them), in pixels of a window's
inner area at 96 dpi, a fifteenth of a twip."""


def centre(left, top, width, height):
    return (left + width / 2) / 15, (top + height / 2) / 15


# The start screen.
START_HELP = centre(1800, 5160, 1335, 495)
GO = centre(6360, 5160, 1335, 495)
# The calculation screen's row of buttons.
PRINT = centre(480, 600, 1812, 276)
HELP = centre(2640, 600, 1812, 276)
CALCULATE = centre(4680, 600, 1812, 276)
EXIT_PROGRAM = centre(6960, 600, 1812, 276)
# The help screen.
CONTINUE = centre(2280, 6120, 1455, 255)
PRINT_INSTRUCTIONS = centre(5880, 6120, 1455, 255)
