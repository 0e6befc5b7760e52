-- The amount in words of a receipt reaches 194 characters (454.454.454.454,54); 100 made saving
-- 1.777.777,77 fail.
ALTER TABLE RECIBO ALTER COLUMN ESTENSO TYPE VARCHAR(200);
