"""The picture as it should look on a black terminal: the GIF's last frame, composed over black."""
import numpy as np
from PIL import Image


def load(path):
    """RGB floats (0-255) of the last frame over black, and the frame's alpha (0-1)."""
    with Image.open(path) as image:
        image.seek(getattr(image, "n_frames", 1) - 1)
        rgba = np.asarray(image.convert("RGBA"), dtype=float)
    alpha = rgba[..., 3] / 255
    return rgba[..., :3] * alpha[..., None], alpha
