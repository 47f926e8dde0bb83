-- Corrections of balance movements. A mistaken credit is undone as
-- bookkeeping does it: a movement of the opposite amount that names the
-- movement it corrects, with its reason as its memo; nothing is deleted,
-- and a movement is corrected at most once (the unique key says so to any
-- client). The history records the correcting movement's insert as it
-- records every movement.

ALTER TABLE cash_movements ADD COLUMN corrects integer UNIQUE REFERENCES cash_movements;
ALTER TABLE point_movements ADD COLUMN corrects integer UNIQUE REFERENCES point_movements;
